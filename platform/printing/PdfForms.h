#pragma once
// The pages Qt draws, put together as Qt writes them: each shared copy's page becomes a form
// XObject, placed at each of its copies' places between the parts, which are drawn as Qt drew
// them. Qt's bytes are read as they come and each page is written out as soon as Qt has written
// all of its pages, so a page's drawing is not kept once it is written: the memory of a document
// does not grow with its pages. Kept apart from the rest of the PDF writer: it needs no Qt Gui,
// only the bytes.

#include <QByteArray>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// One piece of a page, in the recorded order: a shared copy placed at (dx, dy) points, or, with
// `copy` -1, Qt's drawing number `drawing` as it is.
struct FormPart {
    int copy;
    double dx;
    double dy;
    int drawing;
};

// A page of the document: Qt's pages from `firstPage` hold its `copies` shared copies, then its
// drawings, `pages` in all. A page without copies is Qt's one page as it is.
struct FormPage {
    int firstPage;
    int copies;
    int pages;
    std::vector<FormPart> parts;
};

// Reads Qt's PDF as Qt writes it and writes the document: Qt's objects renumbered, the pages put
// together, the small objects in compressed object streams, the cross-reference stream at the end.
class FormAssembler {
public:
    FormAssembler();
    // Qt's next bytes.
    void Take(const char* data, qint64 size) { qt_.append(data, size); }
    // The next page of the document, in order.
    void Plan(FormPage page) { plans_.push_back(std::move(page)); }
    // Writes out every page whose Qt pages Qt has written.
    void Drain();
    // The whole document, once Qt has ended its own.
    QByteArray Finish();

private:
    struct Object {
        std::string body;               // a stream's dictionary, without its length
        std::optional<QByteArray> data; // a stream's bytes, as Qt wrote them
    };
    // Qt's page: its dictionary's entries and the objects that are its alone.
    struct QtPage {
        std::vector<std::pair<std::string, std::string>> entries;
        int contents = 0, resources = 0, annots = 0;
    };
    bool ParseObject(std::size_t& pos);
    void Received(int number, Object object);
    bool PageWritten(int qtPage) const;
    void WritePage(const FormPage& plan);
    void WriteAsDrawn(const QtPage& page);
    void WritePageObject(std::vector<std::pair<std::string, std::string>> entries,
                         const std::string& contents);
    Object Claim(int number);
    std::set<std::string> RepeatableStates(const std::string& resources) const;
    QByteArray Tidied(std::vector<std::pair<std::string, std::string>>& dict, const QByteArray& data,
                      const std::string& resources) const;

    int Out(int qtNumber);
    int NewNumber();
    std::string Renumber(std::string_view text);
    void Put(int number, std::string body);
    void PutStream(int number, std::string_view dict, const QByteArray& data);
    void PutNewStream(int number, const std::string& text);
    void FlushObjects();

    QByteArray qt_;                        // Qt's bytes not read yet
    std::deque<FormPage> plans_;           // not yet written out
    std::map<int, QtPage> pages_;          // Qt's pages not yet written out, by their index
    int qtPages_ = 0;                      // Qt's pages seen
    std::unordered_map<int, int> ownerOf_; // a page's own objects: the Qt page they belong to
    std::unordered_map<int, Object> held_; // such objects, until their page is written
    std::unordered_set<int> onlyByGs_;     // dictionaries that set only what nothing but `gs` sets
    int qtPageTree_ = 0;
    std::string pageTreeEntries_;
    std::string trailer_;

    QByteArray out_;
    std::vector<int> outNumbers_; // Qt's object number -> ours, 0 for none yet
    struct Entry {
        int type = 0; // 0 free, 1 at an offset, 2 in an object stream
        qint64 field = 0;
        int index = 0;
    };
    std::vector<Entry> entries_{1};
    std::vector<std::pair<int, std::string>> pending_; // for the next object stream
    std::vector<int> kids_;
    int corner_ = 0;
};

} // namespace platform
