#include "label/FormatCommands.h"
#include "label/SizeSteps.h"

#include <gtest/gtest.h>

using namespace label;
using platform::TFont;

TEST(StyleCommands, ReplaceTheWholeStyle) {
    TFont font;
    SetBold(font);
    EXPECT_EQ(font.Style(), unsigned(platform::fsBold));
    SetItalic(font);
    EXPECT_EQ(font.Style(), unsigned(platform::fsItalic)); // italic alone, never bold and italic
    SetItalic(font);
    EXPECT_EQ(font.Style(), unsigned(platform::fsItalic)); // no toggling
    SetNormal(font);
    EXPECT_EQ(font.Style(), 0u);
}

TEST(FaceGroup, MapsTheItemTextToTheFace) {
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Arial"},    {"Times", "Times Roman"}, {"times", "Courier"},
        {"&Times", "Courier"}, {"", "Courier"},
    };
    for (const auto& [item, face] : cases) {
        TFont font;
        font.SetName(QStringLiteral("Courier"));
        ApplyFaceItem(font, QString::fromLatin1(item));
        EXPECT_EQ(font.Name(), QString::fromLatin1(face)) << item;
    }
}

// The faces table gives every face group item its command; vobrin-batch offers the same faces.
TEST(FaceGroup, TheTableSetsTheFaceItsItemNames) {
    ASSERT_EQ(kFaces.size(), 2u);
    for (const Face& face : kFaces) {
        TFont byItem, byCommand;
        byItem.SetName(QStringLiteral("Courier"));
        byCommand.SetName(QStringLiteral("Courier"));
        ApplyFaceItem(byItem, QString::fromLatin1(face.item));
        face.set(byCommand);
        EXPECT_NE(byCommand.Name(), QStringLiteral("Courier")) << face.item;
        EXPECT_EQ(byItem.Name(), byCommand.Name()) << face.item;
    }
}

TEST(SizeGroup, MapsTheExactItemTextToTheHeight) {
    const std::pair<const char*, int> cases[] = {
        {"&6 pkt", 18}, {"&5 pkt", 15}, {"&4 pkt", 12}, {"&3 pkt", 9},
        {"6 pkt", 7},   {"&6 pkt.", 7}, {"&7 pkt", 7},  {"", 7},
    };
    for (const auto& [item, height] : cases) {
        TFont font;
        font.SetHeight(7);
        ApplySizeItem(font, QString::fromLatin1(item));
        EXPECT_EQ(font.Height(), height) << item;
    }
}

// The design's sizes in the size group's order, and which of them the menu offers. This is the
// one test that states them; the window's, vobrin-batch's and the other tests' take them from
// the table.
TEST(SizeSteps, AreTheDesignsInTheGroupsOrder) {
    const struct {
        int pkt, labelFontHeight, printerFontSize;
        bool inMenu;
        const char *groupItem, *menuItem;
    } design[] = {
        {6, 18, -6, false, "&6 pkt", "&6 pkt."},
        {5, 15, -5, true, "&5 pkt", "&5 pkt."},
        {4, 12, -4, true, "&4 pkt", "&4 pkt."},
        {3, 9, -3, true, "&3 pkt", "&3 pkt."},
    };
    ASSERT_EQ(kSizeSteps.size(), std::size(design));
    for (std::size_t i = 0; i < kSizeSteps.size(); ++i) {
        const SizeStep& step = kSizeSteps[i];
        EXPECT_EQ(step.pkt, design[i].pkt);
        EXPECT_EQ(step.labelFontHeight, design[i].labelFontHeight) << step.pkt;
        EXPECT_EQ(step.printerFontSize, design[i].printerFontSize) << step.pkt;
        EXPECT_EQ(step.inMenu, design[i].inMenu) << step.pkt;
        EXPECT_EQ(step.GroupItem(), QString::fromLatin1(design[i].groupItem));
        EXPECT_EQ(step.MenuItem(), QString::fromLatin1(design[i].menuItem));
    }
}

TEST(MenuCommands, SetTheirOneValue) {
    TFont font;
    SetFaceTimes(font);
    EXPECT_EQ(font.Name(), QStringLiteral("Times Roman"));
    SetFaceArial(font);
    EXPECT_EQ(font.Name(), QStringLiteral("Arial"));
    for (const auto& [pkt, height] : {std::pair{5, 15}, std::pair{4, 12}, std::pair{3, 9}}) {
        SetSizePkt(font, pkt);
        EXPECT_EQ(font.Height(), height);
    }
    EXPECT_EQ(font.Style(), 0u);
}

// A command that sets the value the font already has is no change at all.
TEST(FormatCommands, SameValueNotifiesNothing) {
    TFont font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    SetNormal(font);
    SetFaceArial(font);
    ApplyFaceItem(font, QStringLiteral("Arial"));
    ApplySizeItem(font, QStringLiteral("&4 pkt"));
    SetSizePkt(font, 4);
    EXPECT_EQ(changes, 0);
}
