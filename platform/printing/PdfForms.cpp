#include "PdfForms.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

namespace platform {

namespace {
// Qt's bytes end before the object being read does: it is read again once more has come.
struct Incomplete {};

using Entries = std::vector<std::pair<std::string, std::string>>;

bool IsWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

bool IsRegular(char c) {
    return !IsWhite(c) && !IsDelimiter(c);
}

// Past white space and comments.
std::size_t SkipSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        if (IsWhite(text[pos])) {
            ++pos;
        } else if (text[pos] == '%') {
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
        } else {
            break;
        }
    }
    return pos;
}

std::size_t SkipRegular(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsRegular(text[pos]))
        ++pos;
    return pos;
}

bool IsInteger(std::string_view token) {
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where the token at `pos` ends (a number, name or keyword); a reference "n g R" is one token.
// `reference` tells whether it is one, and its object number.
std::size_t TokenEnd(std::string_view text, std::size_t pos, int* reference = nullptr) {
    const std::size_t end = SkipRegular(text, text[pos] == '/' ? pos + 1 : pos);
    if (end >= text.size()) throw Incomplete{};
    if (text[pos] == '/' || !IsInteger(text.substr(pos, end - pos))) return end;
    const std::size_t gen = SkipSpace(text, end);
    if (gen >= text.size()) throw Incomplete{};
    const std::size_t genEnd = SkipRegular(text, gen);
    if (genEnd >= text.size()) throw Incomplete{};
    if (gen == end || !IsInteger(text.substr(gen, genEnd - gen))) return end;
    const std::size_t r = SkipSpace(text, genEnd);
    if (r + 1 >= text.size()) throw Incomplete{};
    if (r == genEnd || text[r] != 'R' || IsRegular(text[r + 1])) return end;
    if (reference) *reference = std::stoi(std::string(text.substr(pos, end - pos)));
    return r + 1;
}

// Where the literal string `(…)` at `pos` ends, past its closing parenthesis (nested pairs and
// escapes taken in); npos when the text ends first.
std::size_t StringEnd(std::string_view text, std::size_t pos) {
    int depth = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] == '\\') {
            ++pos;
        } else if (text[pos] == '(') {
            ++depth;
        } else if (text[pos] == ')' && --depth == 0) {
            return pos + 1;
        }
    }
    return std::string_view::npos;
}

// Where the value at `pos` (no space before it) ends.
std::size_t ValueEnd(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) throw Incomplete{};
    const char c = text[pos];
    if (c == '(') {
        const std::size_t end = StringEnd(text, pos);
        if (end == std::string_view::npos) throw Incomplete{};
        return end;
    }
    const bool dict = text.substr(pos, 2) == "<<";
    if (c == '<' && !dict) {
        const std::size_t end = text.find('>', pos);
        if (end == std::string_view::npos) throw Incomplete{};
        return end + 1;
    }
    if (dict || c == '[') {
        const std::string_view close = dict ? ">>" : "]";
        pos += dict ? 2 : 1;
        for (;;) {
            pos = SkipSpace(text, pos);
            if (pos + close.size() > text.size()) throw Incomplete{};
            if (text.substr(pos, close.size()) == close) return pos + close.size();
            pos = ValueEnd(text, pos);
        }
    }
    if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}')
        throw std::runtime_error("unexpected PDF syntax");
    return TokenEnd(text, pos);
}

// A dictionary's entries, each value as written.
Entries DictEntries(std::string_view dict) {
    Entries entries;
    std::size_t pos = 2;
    for (;;) {
        pos = SkipSpace(dict, pos);
        if (dict.substr(pos, 2) == ">>") return entries;
        const std::size_t keyEnd = TokenEnd(dict, pos);
        const std::size_t value = SkipSpace(dict, keyEnd);
        const std::size_t valueEnd = ValueEnd(dict, value);
        entries.emplace_back(std::string(dict.substr(pos, keyEnd - pos)),
                             std::string(dict.substr(value, valueEnd - value)));
        pos = valueEnd;
    }
}

std::string Dict(const Entries& entries) {
    std::string text = "<<";
    for (const auto& [key, value] : entries)
        text += " " + key + " " + value;
    return text + " >>";
}

const std::string* Find(const Entries& entries, std::string_view key) {
    for (const auto& entry : entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

void Set(Entries& entries, const std::string& key, std::string value) {
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries.emplace_back(key, std::move(value));
}

// The object number of a reference "n 0 R"; 0 for any other value.
int ReferenceIn(std::string_view value) {
    int number = 0;
    if (value.empty() || !IsInteger(value.substr(0, SkipRegular(value, 0)))) return 0;
    std::string padded(value);
    padded += " / "; // something that ends the value
    return TokenEnd(padded, 0, &number) == value.size() ? number : 0;
}

std::string Ref(int number) {
    return std::to_string(number) + " 0 R";
}

QByteArray Compressed(const QByteArray& data) {
    return qCompress(data).mid(4); // without Qt's length in front: a zlib stream
}

// Poppler's 1-bit rendering pays a fixed cost (seemingly its halftone screen built anew) at each
// painting operator in a saved graphics state while the page's own state has never painted, and
// Qt saves the state around each drawing: a page that painted nothing outside a saved state took
// 13 s at 600 dpi instead of 0.2 s. Each page first paints a white point of paper at its corner,
// under everything, so that the states share one screen; the colour is set back to the initial
// black.
const std::string kPaperCorner = "1 g 0 0 1 1 re f 0 g\n";

// A form is read again at each of its copies, and Ghostscript pays for every operator it reads.
// Qt writes each drawing as if alone: it saves the state around it, often with nothing between
// the save and the restore, sets its one graphics state dictionary again inside each saved state,
// and writes reals with trailing zeros. A form is written without the empty saves, without
// setting a dictionary again while it is in effect (one that sets only what nothing but `gs`
// sets), and with its reals as short as they go: every value drawn stays the same. (Its pen and
// colour are set anew in sibling saved states, where they are not known to be set.) From an
// inline image or anything not understood on, the rest is written as it is.
class TidyForm {
public:
    explicit TidyForm(std::set<std::string> repeatable) : repeatable_(std::move(repeatable)) {}

    std::string Tidied(std::string_view content) {
        std::size_t pos = 0;
        while ((pos = SkipSpace(content, pos)) < content.size()) {
            const std::size_t end = TokenAt(content, pos);
            const std::string_view token = content.substr(pos, end - pos);
            if (end == std::string_view::npos || token == "BI") { // as it is from here on
                WriteSaves();
                return out_ + operands_ + std::string(content.substr(pos));
            }
            const char c = token[0];
            if (c == '/') {
                Operand(token, true);
            } else if (c == '(' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}') {
                Operand(token, false);
            } else if (IsNumber(token)) {
                Operand(ShortReal(std::string(token)), false);
            } else if (token == "true" || token == "false" || token == "null") {
                Operand(token, false);
            } else {
                Operator(std::string(token));
            }
            pos = end;
        }
        WriteSaves();
        return out_ + operands_;
    }

private:
    // Where the token at `pos` ends; npos for one not understood (an unbalanced string or `>`).
    static std::size_t TokenAt(std::string_view text, std::size_t pos) {
        const char c = text[pos];
        if (c == '(') return StringEnd(text, pos);
        if (c == '<' || c == '>') {
            if (text.substr(pos, 2) == std::string(2, c)) return pos + 2;
            if (c == '>') return std::string_view::npos;
            const std::size_t end = text.find('>', pos);
            return end == std::string_view::npos ? end : end + 1;
        }
        if (c == ')') return std::string_view::npos;
        if (c == '[' || c == ']' || c == '{' || c == '}') return pos + 1;
        return SkipRegular(text, c == '/' ? pos + 1 : pos);
    }
    static bool IsNumber(std::string_view token) {
        if (token[0] == '+' || token[0] == '-') token.remove_prefix(1);
        const auto points = std::count(token.begin(), token.end(), '.');
        const auto digits =
            std::count_if(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digits > 0 && points <= 1 && static_cast<std::size_t>(digits + points) == token.size();
    }
    static std::string ShortReal(std::string text) {
        if (text.find('.') == std::string::npos || text.find_first_of("123456789") == std::string::npos)
            return text;
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    void Operand(std::string_view text, bool name) {
        operands_.append(text);
        operands_ += ' ';
        lastName_ = name ? std::string(text) : std::string();
    }
    void Operator(const std::string& op) {
        if (operands_.empty() && op == "q") return void(++saves_);
        if (operands_.empty() && op == "Q" && saves_ > 0) return void(--saves_);
        WriteSaves();
        if (op == "q") states_.push_back(states_.back());
        if (op == "Q") {
            if (states_.size() > 1)
                states_.pop_back();
            else
                states_.back().clear(); // the caller's state: not known
        }
        if (op == "gs") {
            const bool again =
                !lastName_.empty() && repeatable_.count(lastName_) && states_.back() == lastName_;
            states_.back() = lastName_;
            if (again) {
                operands_.clear();
                lastName_.clear();
                return;
            }
        }
        out_ += operands_ + op + "\n";
        operands_.clear();
        lastName_.clear();
    }
    void WriteSaves() {
        for (; saves_ > 0; --saves_) {
            out_ += "q\n";
            states_.push_back(states_.back());
        }
    }

    std::set<std::string> repeatable_;
    std::vector<std::string> states_{""}; // for each saved state, the dictionary `gs` last set
    std::string out_;
    std::string operands_; // the next operator's, written out
    std::string lastName_; // the last operand, if it is a name
    int saves_ = 0;        // saves held back: dropped if a restore follows at once
};

// A graphics state dictionary that sets only what nothing but `gs` sets: setting it again while
// it is in effect changes nothing.
bool SetsOnlyByGs(const Entries& state) {
    static const std::set<std::string> kOnlyByGs = {"/Type", "/CA", "/ca", "/AIS", "/SA", "/SM", "/BM"};
    return std::all_of(state.begin(), state.end(), [](const auto& entry) {
        return kOnlyByGs.count(entry.first) || (entry.first == "/SMask" && entry.second == "/None");
    });
}

// Without trailing zeros: the offsets are most of a page of shared copies.
std::string Number(double value) {
    std::string text = QByteArray::number(value, 'f', 6).toStdString();
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// So many small objects go into one object stream.
constexpr std::size_t kObjectsPerStream = 100;
} // namespace

FormAssembler::FormAssembler() {
    out_ = "%PDF-1.5\n%\xbf\xf7\xa2\xfe\n";
}

// Reads Qt's objects as far as Qt has written them: what belongs to a page waits for the page,
// the rest (fonts, the catalogue, the information) is written out at once.
void FormAssembler::Drain() {
    std::size_t pos = 0;
    try {
        while (ParseObject(pos)) {
        }
    } catch (const Incomplete&) {
    }
    qt_.remove(0, static_cast<qsizetype>(pos));
    while (!plans_.empty()) {
        const FormPage& plan = plans_.front();
        for (int i = 0; i < plan.pages; ++i)
            if (!PageWritten(plan.firstPage + i)) return;
        WritePage(plan);
        for (int i = 0; i < plan.pages; ++i)
            pages_.erase(plan.firstPage + i);
        plans_.pop_front();
    }
}

// One object of Qt's at `pos`, and past it; false at the cross-reference table.
bool FormAssembler::ParseObject(std::size_t& pos) {
    const std::string_view text(qt_.constData(), static_cast<std::size_t>(qt_.size()));
    std::size_t at = SkipSpace(text, pos);
    if (at + 4 >= text.size()) throw Incomplete{};
    if (text.substr(at, 4) == "xref") {
        const std::size_t trailer = text.find("trailer", at);
        if (trailer == std::string_view::npos) throw Incomplete{};
        const std::size_t dict = SkipSpace(text, trailer + 7);
        trailer_ = std::string(text.substr(dict, ValueEnd(text, dict) - dict));
        return false;
    }
    const auto keyword = [&](std::size_t from, std::string_view word) {
        from = SkipSpace(text, from);
        if (from + word.size() >= text.size()) throw Incomplete{};
        if (text.substr(from, word.size()) != word) return std::string_view::npos;
        return from + word.size();
    };
    const auto integer = [&](std::size_t& from) {
        from = SkipSpace(text, from);
        const std::size_t end = SkipRegular(text, from);
        if (end >= text.size()) throw Incomplete{};
        if (!IsInteger(text.substr(from, end - from))) throw std::runtime_error("unexpected PDF syntax");
        const int value = std::stoi(std::string(text.substr(from, end - from)));
        from = end;
        return value;
    };
    // "n g obj", its value, and "endobj", from `from`; the value's place.
    const auto object = [&](std::size_t& from, int& number) {
        number = integer(from);
        integer(from);
        from = keyword(from, "obj");
        if (from == std::string_view::npos) throw std::runtime_error("unexpected PDF syntax");
        const std::size_t value = SkipSpace(text, from);
        from = ValueEnd(text, value);
        return std::string_view(text.substr(value, from - value));
    };
    int number = 0;
    std::size_t end = at;
    const std::string_view value = object(end, number);
    std::size_t streamAt = keyword(end, "stream");
    Object parsed{std::string(value), std::nullopt};
    if (streamAt == std::string_view::npos) {
        end = keyword(end, "endobj");
    } else {
        if (text.substr(streamAt, 2) == "\r\n") {
            streamAt += 2;
        } else if (text.substr(streamAt, 1) == "\n") {
            streamAt += 1;
        }
        Entries dict = DictEntries(value);
        const std::string* length = Find(dict, "/Length");
        if (!length) throw std::runtime_error("a PDF stream without its length");
        // Qt writes a stream's length after the stream, as an object of its own.
        const int lengthObject = ReferenceIn(*length);
        std::size_t size = 0;
        if (lengthObject == 0) {
            size = std::stoul(*length);
            if (streamAt + size >= text.size()) throw Incomplete{};
            end = keyword(streamAt + size, "endstream");
            end = keyword(end, "endobj");
        } else {
            for (std::size_t from = streamAt;; ++from) {
                const std::size_t hit = text.find("endstream", from);
                if (hit == std::string_view::npos) throw Incomplete{};
                from = hit;
                std::size_t after = keyword(hit + 9, "endobj");
                if (after == std::string_view::npos) continue;
                int stated = 0;
                const std::string_view count = object(after, stated);
                if (stated != lengthObject || !IsInteger(count)) continue;
                const std::size_t counted = std::stoul(std::string(count));
                const std::size_t before = hit - streamAt;
                if (counted != before && counted + 1 != before && counted + 2 != before) continue;
                size = counted;
                end = keyword(after, "endobj");
                break;
            }
        }
        if (end == std::string_view::npos) throw std::runtime_error("unexpected PDF syntax");
        std::erase_if(dict, [](const auto& e) { return e.first == "/Length"; });
        parsed.data = QByteArray(text.data() + streamAt, static_cast<qsizetype>(size));
        // Qt leaves a font's small streams (its Unicode map, its glyph set) uncompressed.
        if (!Find(dict, "/Filter")) {
            QByteArray compressed = Compressed(*parsed.data);
            if (compressed.size() < parsed.data->size()) {
                dict.emplace_back("/Filter", "/FlateDecode");
                parsed.data = std::move(compressed);
            }
        }
        parsed.body = Dict(dict);
    }
    if (end == std::string_view::npos) throw std::runtime_error("unexpected PDF syntax");
    pos = end;
    Received(number, std::move(parsed));
    return true;
}

void FormAssembler::Received(int number, Object object) {
    if (ownerOf_.count(number)) {
        held_.emplace(number, std::move(object));
        return;
    }
    if (!object.data && object.body.substr(0, 2) == "<<") {
        Entries entries = DictEntries(object.body);
        if (SetsOnlyByGs(entries)) onlyByGs_.insert(number);
        const std::string* type = Find(entries, "/Type");
        if (type && *type == "/Page") {
            QtPage& page = pages_[qtPages_];
            page.contents = ReferenceIn(*Find(entries, "/Contents"));
            page.resources = ReferenceIn(*Find(entries, "/Resources"));
            const std::string* annots = Find(entries, "/Annots");
            page.annots = annots ? ReferenceIn(*annots) : 0;
            if (page.contents == 0 || page.resources == 0)
                throw std::runtime_error("a page of Qt's without its own content and resources");
            for (const int own : {page.contents, page.resources, page.annots})
                if (own) ownerOf_[own] = qtPages_;
            page.entries = std::move(entries);
            ++qtPages_;
            return;
        }
        if (type && *type == "/Pages") { // the page tree is written last, with the pages as put together
            qtPageTree_ = number;
            std::erase_if(entries, [](const auto& e) { return e.first == "/Kids" || e.first == "/Count"; });
            pageTreeEntries_ = Dict(entries);
            return;
        }
    }
    if (object.data) {
        PutStream(Out(number), Renumber(object.body), *object.data);
    } else {
        Put(Out(number), Renumber(object.body));
    }
}

bool FormAssembler::PageWritten(int qtPage) const {
    const auto page = pages_.find(qtPage);
    return page != pages_.end() && held_.count(page->second.contents);
}

FormAssembler::Object FormAssembler::Claim(int number) {
    const auto held = held_.find(number);
    if (held == held_.end()) throw std::logic_error("a page's object Qt did not write");
    Object object = std::move(held->second);
    held_.erase(held);
    ownerOf_.erase(number);
    return object;
}

// Qt has drawn each shared copy and each part on a page of its own; each page with shared copies
// becomes one page: the copies' pages become form XObjects, the parts' pages the content, in the
// recorded order, and the copies are placed between them.
void FormAssembler::WritePage(const FormPage& plan) {
    const auto page = [&](int index) -> QtPage& { return pages_.at(plan.firstPage + index); };
    if (plan.copies == 0) {
        WriteAsDrawn(page(0));
        return;
    }
    // What is left of the pages folded into this one is dropped with them.
    const auto drop = [&](int number) {
        if (number) Claim(number);
    };
    std::vector<std::string> names;
    for (int c = 0; c < plan.copies; ++c) {
        const Object form = Claim(page(c).contents);
        Entries dict = DictEntries(form.body);
        Set(dict, "/Type", "/XObject");
        Set(dict, "/Subtype", "/Form");
        Set(dict, "/BBox", *Find(page(c).entries, "/MediaBox"));
        Set(dict, "/Resources", Ref(page(c).resources));
        const Object resources = Claim(page(c).resources);
        const QByteArray tidied = Tidied(dict, *form.data, resources.body);
        PutStream(Out(page(c).contents), Renumber(Dict(dict)), tidied);
        Put(Out(page(c).resources), Renumber(resources.body));
        if (c > 0) drop(page(c).annots);
        names.push_back("/Copy" + std::to_string(c));
    }
    // The parts' own streams, each between q and Q, and the copies' placements between them.
    std::string contents = "[";
    std::string placed = kPaperCorner;
    const auto endPlaced = [&] {
        if (placed.empty()) return;
        const int number = NewNumber();
        PutNewStream(number, placed);
        contents.append(" ").append(std::to_string(number)).append(" 0 R");
        placed.clear();
    };
    // The parts' resources, merged: a name both use must name the same thing.
    struct Kind {
        std::string name;
        std::optional<Entries> entries; // of a dictionary
        std::string value;              // of anything else, e.g. /ProcSet
    };
    std::vector<Kind> resources;
    const auto merge = [&](const std::string& from) {
        for (const auto& kind : DictEntries(from)) {
            const std::string& name = kind.first;
            const std::string& value = kind.second;
            const bool isDict = value.substr(0, 2) == "<<";
            const auto known = std::find_if(resources.begin(), resources.end(),
                                            [&](const Kind& k) { return k.name == name; });
            if (known == resources.end()) {
                resources.push_back({name, isDict ? std::optional(DictEntries(value)) : std::nullopt, value});
                continue;
            }
            if (!isDict || !known->entries) continue;
            for (const auto& [key, entry] : DictEntries(value)) {
                if (const std::string* had = Find(*known->entries, key)) {
                    if (*had != entry)
                        throw std::logic_error("two parts of a page name different resources alike: " + key);
                } else {
                    known->entries->emplace_back(key, entry);
                }
            }
        }
    };
    std::vector<int> used;
    for (const FormPart& part : plan.parts) {
        if (part.copy < 0) {
            const int index = plan.copies + part.drawing;
            placed += "q\n";
            endPlaced();
            const Object stream = Claim(page(index).contents);
            PutStream(Out(page(index).contents), Renumber(stream.body), *stream.data);
            contents.append(" ").append(Ref(Out(page(index).contents)));
            placed += "\nQ\n";
            merge(Claim(page(index).resources).body);
            drop(page(index).annots);
            used.push_back(index);
        } else {
            placed += "q 1 0 0 1 " + Number(part.dx) + " " + Number(part.dy) + " cm " +
                      names[static_cast<std::size_t>(part.copy)] + " Do Q\n";
        }
    }
    endPlaced();
    for (int index = plan.copies; index < plan.pages; ++index) {
        if (std::find(used.begin(), used.end(), index) == used.end())
            throw std::logic_error("a drawing of a page that no part places");
    }
    merge("<< /XObject << >> >>");
    Entries merged;
    for (Kind& kind : resources) {
        if (kind.name == "/XObject" && kind.entries)
            for (std::size_t c = 0; c < names.size(); ++c)
                Set(*kind.entries, names[c], Ref(page(static_cast<int>(c)).contents));
        merged.emplace_back(kind.name, kind.entries ? Dict(*kind.entries) : kind.value);
    }

    QtPage& whole = page(0);
    Entries entries = whole.entries;
    Set(entries, "/Resources", Dict(merged));
    if (whole.annots) Put(Out(whole.annots), Renumber(Claim(whole.annots).body));
    WritePageObject(std::move(entries), contents + " ]");
}

// The graphics state dictionaries of `resources` that set only what nothing but `gs` sets, by
// their names; one Qt has not written yet is not among them.
std::set<std::string> FormAssembler::RepeatableStates(const std::string& resources) const {
    std::set<std::string> names;
    const Entries entries = DictEntries(resources);
    const std::string* states = Find(entries, "/ExtGState");
    if (!states || states->substr(0, 2) != "<<") return names;
    for (const auto& [name, state] : DictEntries(*states)) {
        const int reference = ReferenceIn(state);
        if (reference ? onlyByGs_.count(reference) > 0
                      : state.substr(0, 2) == "<<" && SetsOnlyByGs(DictEntries(state)))
            names.insert(name);
    }
    return names;
}

// A copy's form content, tidied (TidyForm), compressed; as it is when Qt's filter is not Flate's
// alone or its bytes do not inflate.
QByteArray FormAssembler::Tidied(Entries& dict, const QByteArray& data, const std::string& resources) const {
    const std::string* filter = Find(dict, "/Filter");
    if (Find(dict, "/DecodeParms") || (filter && *filter != "/FlateDecode")) return data;
    QByteArray content = data;
    if (filter) {
        // qUncompress reads the inflated size first: a hint, it grows the buffer as it needs.
        const quint32 hint = static_cast<quint32>(data.size()) * 4;
        QByteArray sized(4, '\0');
        for (int i = 0; i < 4; ++i)
            sized[i] = static_cast<char>(hint >> (8 * (3 - i)));
        content = qUncompress(sized + data);
        if (content.isEmpty() && !data.isEmpty()) return data;
    }
    const std::string tidied =
        TidyForm(RepeatableStates(resources))
            .Tidied(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    Set(dict, "/Filter", "/FlateDecode");
    return Compressed(QByteArray::fromStdString(tidied));
}

// The page's dictionary of Qt's, its content the streams of ours given.
void FormAssembler::WritePageObject(Entries entries, const std::string& contents) {
    for (auto& entry : entries)
        entry.second = Renumber(entry.second);
    Set(entries, "/Contents", contents);
    const int number = NewNumber();
    Put(number, Dict(entries));
    kids_.push_back(number);
}

// A page drawn as Qt drew it starts with the paper's corner too, from one shared stream.
void FormAssembler::WriteAsDrawn(const QtPage& page) {
    if (corner_ == 0) {
        corner_ = NewNumber();
        PutNewStream(corner_, kPaperCorner);
    }
    const Object stream = Claim(page.contents);
    PutStream(Out(page.contents), Renumber(stream.body), *stream.data);
    Put(Out(page.resources), Renumber(Claim(page.resources).body));
    if (page.annots) Put(Out(page.annots), Renumber(Claim(page.annots).body));
    WritePageObject(page.entries, "[ " + Ref(corner_) + " " + Ref(Out(page.contents)) + " ]");
}

QByteArray FormAssembler::Finish() {
    Drain();
    if (!plans_.empty() || trailer_.empty() || qtPageTree_ == 0)
        throw std::logic_error("Qt's PDF ended before its pages");
    std::string kids = "[";
    for (const int kid : kids_)
        kids.append(" ").append(Ref(kid));
    Entries tree = DictEntries(Renumber(pageTreeEntries_));
    tree.insert(tree.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(tree.size())),
                {{"/Kids", kids + " ]"}, {"/Count", std::to_string(kids_.size())}});
    Put(Out(qtPageTree_), Dict(tree));
    FlushObjects();

    const Entries trailer = DictEntries(trailer_);
    const int xref = NewNumber();
    const qint64 start = out_.size();
    entries_[static_cast<std::size_t>(xref)] = {1, start, 0};
    // A row per object (its type, offset or object stream, and index in it), each field as
    // wide as its largest value needs; each row told by its difference from the row above
    // (PNG's "up"), so most of the bytes become 0.
    const auto bytesFor = [](qint64 value) {
        int bytes = 1;
        while (value >> (8 * bytes))
            ++bytes;
        return bytes;
    };
    int fieldBytes = 1, indexBytes = 1;
    for (const Entry& entry : entries_) {
        fieldBytes = std::max(fieldBytes, bytesFor(entry.field));
        indexBytes = std::max(indexBytes, bytesFor(entry.index));
    }
    const int columns = 1 + fieldBytes + indexBytes;
    QByteArray table, row(columns, '\0'), above(columns, '\0');
    for (const Entry& entry : entries_) {
        row[0] = static_cast<char>(entry.type);
        for (int i = 0; i < fieldBytes; ++i)
            row[1 + i] = static_cast<char>(entry.field >> (8 * (fieldBytes - 1 - i)));
        for (int i = 0; i < indexBytes; ++i)
            row[1 + fieldBytes + i] = static_cast<char>(entry.index >> (8 * (indexBytes - 1 - i)));
        table.append('\x02');
        for (int i = 0; i < columns; ++i)
            table.append(static_cast<char>(row[i] - above[i]));
        above = row;
    }
    const QByteArray id = QCryptographicHash::hash(out_, QCryptographicHash::Md5).toHex();
    Entries dict{{"/Type", "/XRef"},
                 {"/Size", std::to_string(entries_.size())},
                 {"/W", "[ 1 " + std::to_string(fieldBytes) + " " + std::to_string(indexBytes) + " ]"}};
    for (const char* key : {"/Root", "/Info"})
        if (const std::string* value = Find(trailer, key)) dict.emplace_back(key, Renumber(*value));
    dict.emplace_back("/ID", "[<" + id.toStdString() + "><" + id.toStdString() + ">]");
    dict.emplace_back("/Filter", "/FlateDecode");
    dict.emplace_back("/DecodeParms", "<< /Columns " + std::to_string(columns) + " /Predictor 12 >>");
    PutStream(xref, Dict(dict), Compressed(table));
    out_ += "startxref\n" + QByteArray::number(start) + "\n%%EOF\n";
    return std::move(out_);
}

int FormAssembler::Out(int qtNumber) {
    if (qtNumber >= static_cast<int>(outNumbers_.size()))
        outNumbers_.resize(static_cast<std::size_t>(qtNumber) + 1);
    int& number = outNumbers_[static_cast<std::size_t>(qtNumber)];
    if (number == 0) number = NewNumber();
    return number;
}

int FormAssembler::NewNumber() {
    entries_.emplace_back();
    return static_cast<int>(entries_.size()) - 1;
}

// The text with each reference to an object of Qt's made a reference to ours.
std::string FormAssembler::Renumber(std::string_view text) {
    std::string result;
    std::size_t pos = 0;
    const std::string padded = std::string(text) + " ";
    const std::string_view all(padded);
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsWhite(c)) { // a run of white space is one blank: Qt writes a line per entry
            while (pos < text.size() && IsWhite(text[pos]))
                ++pos;
            result += ' ';
            continue;
        }
        if (c == '[' || c == ']' || c == '{' || c == '}' || c == '>' ||
            (c == '<' && all.substr(pos, 2) == "<<")) {
            const std::size_t step =
                (c == '<' || c == '>') && all.substr(pos, 2) == std::string(2, c) ? 2 : 1;
            result.append(text.substr(pos, step));
            pos += step;
            continue;
        }
        if (c == '(' || c == '<') { // a string, as it is
            const std::size_t end = ValueEnd(all, pos);
            result.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        int reference = 0;
        const std::size_t end = TokenEnd(all, pos, &reference);
        if (end == pos) {
            result += c;
            ++pos;
        } else if (reference) {
            result += Ref(Out(reference));
        } else {
            result.append(text.substr(pos, end - pos));
        }
        pos = end;
    }
    return result;
}

void FormAssembler::Put(int number, std::string body) {
    pending_.emplace_back(number, std::move(body));
    if (pending_.size() >= kObjectsPerStream) FlushObjects();
}

void FormAssembler::PutStream(int number, std::string_view dict, const QByteArray& data) {
    entries_[static_cast<std::size_t>(number)] = {1, out_.size(), 0};
    std::string head = std::to_string(number) + " 0 obj\n" + std::string(dict);
    head.insert(head.size() - 2, "/Length " + std::to_string(data.size()) + " ");
    out_ += head + "\nstream\n";
    out_ += data;
    out_ += "\nendstream\nendobj\n";
}

void FormAssembler::PutNewStream(int number, const std::string& text) {
    PutStream(number, "<< /Filter /FlateDecode >>", Compressed(QByteArray::fromStdString(text)));
}

// The small objects written so far, in one compressed object stream.
void FormAssembler::FlushObjects() {
    if (pending_.empty()) return;
    const int stream = NewNumber();
    std::string offsets, bodies;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const auto& [number, body] = pending_[i];
        offsets += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
        bodies += body + "\n";
        entries_[static_cast<std::size_t>(number)] = {2, stream, static_cast<int>(i)};
    }
    const std::string dict = "<< /Type /ObjStm /N " + std::to_string(pending_.size()) + " /First " +
                             std::to_string(offsets.size()) + " /Filter /FlateDecode >>";
    PutStream(stream, dict, Compressed(QByteArray::fromStdString(offsets + bodies)));
    pending_.clear();
}

} // namespace platform
