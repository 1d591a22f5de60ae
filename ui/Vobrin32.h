#pragma once
// TForm1: the program's one window. It lays out the controls as designed, wires each control and
// menu item to its handler, and handles the window's keyboard accelerators. The handlers only
// hand the controls to print/ and label/.

// The controls a user of the window reaches are complete types here; the dialogs and the
// printer are only pointed to, so a change in one of them builds only what uses it.
#include "platform/controls/BitBtn.h"
#include "platform/controls/Form.h"
#include "platform/controls/Memo.h"
#include "platform/controls/RadioGroup.h"
#include "platform/controls/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <memory>

namespace platform {
class QtPrinter;
class TFileDialog;
class TLoginDialog;
class TPreviewDialog;
class TPrintDialog;
} // namespace platform

class TForm1 : public platform::TForm {
public:
    explicit TForm1(platform::QtPrinter& printer, QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in declaration order.
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    platform::TMemo* Memo1;
    platform::TBitBtn* BitBtn1;
    platform::TRadioGroup* RadioGroup1;
    platform::TRadioGroup* RadioGroup2;
    std::unique_ptr<platform::TPrintDialog> PrintDialog1;
    QPushButton* Button5;
    QPushButton* Button7;
    QMenuBar* MainMenu1;
    QMenu* Filer1;
    QAction* Hentvobrin1;
    QAction* Gemvobrin1;
    QMenu* Indstillinger1;
    QAction* Areal1;
    QAction* Times1;
    QAction* N1;
    QAction* N10pkt1;
    QAction* N12pkt1;
    QAction* N2;
    QAction* Print1;
    QAction* N3;
    QAction* Exit1;
    std::unique_ptr<platform::TFileDialog> OpenDialog1;
    QPushButton* Button6;
    std::unique_ptr<platform::TFileDialog> SaveDialog1;
    QPushButton* Button8;
    QAction* Hentvobrin2;
    QAction* Gemvobrin2;
    platform::TSpinEdit* SpinEdit1;
    QCheckBox* CheckBox1;
    QAction* N3pkt1;
    QLabel* Label2;
    QLabel* Label1;
    // Added to the design: "&Vis udskrift" shows the sheet as "&Udskriv" would print it.
    QAction* PrintPreview1;
    std::unique_ptr<platform::TPreviewDialog> PreviewDialog1;
    // Added: asks for the login a print server wants, for every wait of the window on CUPS.
    std::unique_ptr<platform::TLoginDialog> LoginDialog1;
    // The "Indstillinger" menu's face and size items, made from label/'s tables in their order;
    // Areal1, Times1, N10pkt1, N12pkt1 and N3pkt1 are the design's names for some of them.
    QList<QAction*> FaceMenuItems;
    QList<QAction*> SizeMenuItems;

    // Handlers, in declaration order. Each ignores its sender.
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void RadioGroup2Click(QObject* Sender);
    void GetMemo(QObject* Sender);
    void Areal1Click(QObject* Sender);
    void Times1Click(QObject* Sender);
    void N10pkt1Click(QObject* Sender);
    void N12pkt1Click(QObject* Sender);
    void SaveMemo(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Exit1Click(QObject* Sender);
    void GemVobrin(QObject* Sender);
    void Print1OnClick(QObject* Sender);
    void N3pkt1Click(QObject* Sender);
    void PrintPreview1Click(QObject* Sender);

private:
    template <class Source, class Signal>
    void Wire(Source* source, Signal signal, void (TForm1::*handler)(QObject*));
    template <class Source, class Signal, class Command>
    void Wire(Source* source, Signal signal, Command command);
    void CreateControls(QWidget* surface);
    void CreateMenu();
    void CreateFileDialogs();
    void SetTabOrder();
    int CopiesInRange() const;
    int CopyCountToPrint();

    platform::QtPrinter& printer_;
};
