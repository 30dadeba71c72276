#pragma once

#include "platform/AppError.h"
#include "platform/workbook/CellSink.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
class xml_document;
} // namespace pugi

namespace workbook {

namespace package {
class Archive;
}

class XlsxPatcher;

// A workbook the update cannot go on with, and why (number 1004). Raised on opening, by a part
// read later (one whose XML is not well-formed, in UTF-8 or UTF-16 as it declares; a sheet that
// holds a row or a cell with no place on a sheet: past its end, numbered with no number, or a cell
// whose reference is another row's; rows or the cells of a row out of order or written twice; or
// columns described past the sheet's end, backwards or twice: a sheet's first read refuses all a
// write would) and by a save that failed.
class UpdateRefused : public Refusal {
public:
    using Refusal::Refusal;
};

// A save stopped by its cancel check (XlsxPatcher::setCancelCheck); the file is as it was.
class SaveCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the save was cancelled"; }
};

// One worksheet of a saved workbook being updated in place. Writes change only the cells they
// reach: a cell keeps its style (a new cell takes its row's or column's), text goes in as an
// inline string, and a cell holding a formula is never overwritten by a value (a formula write
// there refreshes only its cached result). Writing what a cell already holds changes nothing, nor
// does writing a cell over and then back to what it held.
// When the book is saved, every formula of a changed sheet is given its result on the new
// values (or none where it cannot be calculated here), so a reader that does not recalculate
// shows what one that does would.
class PatchedSheet : public CellSink {
public:
    ~PatchedSheet() override;

    const QString& name() const { return name_; }
    // The cell's value (a formula cell's cached result): nothing, a number, a text or an error;
    // booleans read "TRUE" or "FALSE".
    Cached value(int row, int col) const;
    // The value as text: numbers in their shortest form, nothing as "".
    QString text(int row, int col) const;
    bool hasFormula(int row, int col) const;

    void writeNumber(int row, int col, double value) override;
    void writeText(int row, int col, const QString& text) override;
    void writeFormula(int row, int col, const QString& formula, const Cached& cached = {}) override;

    bool isProtected() const;
    // True when the sheet is unprotected, or protected without a password or with this one.
    // Raises UpdateRefused for a protection whose check would take far longer than any real
    // book's.
    bool passwordIs(const QString& password) const;
    // Protects the sheet with password (its other protection settings kept).
    void protect(const QString& password);

    // Whether the sheet differs from what it was when opened (or last saved): a cell written and
    // then written back to what it held is no change.
    bool changed() const;
    // The parsed sheet, made by the first write and kept; opaque outside the patcher.
    struct Xml;
    // What reads need of a sheet not written, made by the first read: its cells that hold
    // something, packed small, and its protection.
    struct View;
    // The lowest and highest row a write reached, 0 when none did.
    int firstWrittenRow() const { return firstWritten_; }
    int lastWrittenRow() const { return lastWritten_; }

private:
    friend class XlsxPatcher;

    PatchedSheet(XlsxPatcher& book, QString name, std::string part);
    Xml& xml() const;
    const View& view() const;
    // The cell as a read finds it: from the parsed sheet once written, else from the view.
    struct Read;
    Read read(int row, int col) const;
    pugi::xml_node protection() const;
    void noteWrite(int row);
    // Gives every formula the result it calculates to on the sheet's values now, or no result
    // where that cannot be known (FormulaCalculator), so no stored result is stale. The
    // calculation spends the book's steps left (bookSteps) as well as its own budget, and asks
    // stop between pieces of its work: true raises SaveCancelled.
    void refreshFormulaResults(std::int64_t& bookSteps, const std::function<bool()>& stop);

    XlsxPatcher& book_;
    QString name_;
    std::string part_; // its entry in the package
    mutable std::unique_ptr<Xml> xml_;
    mutable std::unique_ptr<View> view_;
    // Notes the cell as it stands before its first write since the book was opened or saved.
    struct Held;
    Held held(pugi::xml_node cell) const;
    void remember(int row, int col, pugi::xml_node cell);
    bool changed_ = false; // changes other than a cell's value (its protection)
    // The cells written, each as it stood before its first write: what changed() compares.
    std::map<std::pair<int, int>, Held> originals_;
    int firstWritten_ = 0;
    int lastWritten_ = 0;
};

// A saved .xlsx (or .xlsm) workbook opened for updating in place. Opening refuses, with UpdateRefused and a
// message naming the file, a file that is absent, read-only, not a zip package, an older .xls or encrypted
// workbook, an .xlsb or .ods one, one whose sheets share a part, or one that another program has open (its
// lock file lies beside it). The file is read into memory once; a part is unpacked and parsed only when a
// sheet of it is used, and refused, naming it, when it is not well-formed XML in UTF-8 or UTF-16 as it
// declares (one the save writes anew is written in UTF-8, declared so). What a book may cost is bounded as a
// whole as well as part by part, far above any real time-sheet book: what its parts expand to, each and
// together; what one part may take parsed; what the sheets being written take parsed, together (a sheet only
// read is parsed, read into a small view of the cells that hold something, and let go); and the work of
// recalculating the written sheets (a budget of steps for the book besides each sheet's). Past one of them,
// or when the memory runs out, the update is refused as too large, the file as it was. save() writes only
// when a sheet changed: the new package is written beside the file in one sequential pass (the changed sheets
// and the workbook part, marked to recalculate on opening, compressed anew; every other entry's compressed
// bytes copied as they are, once each has been checked to unpack to what its header says, and an XML one to
// be well-formed: a damaged one refuses the save, naming it), checked to its last byte and renamed over the
// file, keeping its mode. A file changed by another program since it was opened is not overwritten. Until
// save() succeeds the file on disk stays as it was.
class XlsxPatcher {
public:
    explicit XlsxPatcher(const QString& path);
    ~XlsxPatcher();
    XlsxPatcher(const XlsxPatcher&) = delete;
    XlsxPatcher& operator=(const XlsxPatcher&) = delete;

    const QString& path() const { return path_; }
    int sheetCount() const { return int(sheets_.size()); }
    // Sheet index from 1, in the workbook's order.
    PatchedSheet& sheet(int index);
    // The first sheet named exactly name (case counts), or null.
    PatchedSheet* findSheet(const QString& name);
    bool changed() const;
    // Writes the changes; false when there were none and the file was left alone. Raises
    // UpdateRefused when the file cannot be written, was changed meanwhile or holds a damaged
    // part, and SaveCancelled when the cancel check stopped it.
    bool save();
    // Asked between the pieces of the save's long work (the recalculation of the written
    // sheets, a few hundredths of a second each, and before the new package replaces the
    // file): true stops the save. It may let window events run.
    void setCancelCheck(std::function<bool()> stop) { stop_ = std::move(stop); }

    // Refuses, as opening does, when another program has the file open now.
    static void checkNotLocked(const QString& path);

private:
    friend class PatchedSheet;
    struct Package;
    std::string readPart(const std::string& part) const;
    // The workbook part the package's relationships name; refuses a package no spreadsheet
    // program opens: one without its list of its parts' types or its own relationships, or whose
    // workbook they do not reach.
    std::string reachedWorkbook(const package::Archive& archive) const;
    // Reads an XML part (as readPart does) as UTF-8, refusing one that is not well-formed XML
    // (XmlCheck.h), naming it (a sheet's by the sheet's name, given, any other by the part's),
    // and one that would take more than a part may parsed, as too large for tooLargeWhy.
    std::string readXmlPart(const std::string& part, const QString& sheet, const QString& tooLargeWhy) const;
    // Reads a part (as readXmlPart does) into text and parses it in place into doc.
    void parsePart(pugi::xml_document& doc, std::string& text, const std::string& part) const;
    const std::vector<QString>& sharedStrings() const;
    void checkUnchangedOnDisk() const;
    void stopIfAsked() const;
    struct Saving;
    void beginSave(Saving& saving);
    void writePackage(Saving& saving);

    QString path_;
    std::function<bool()> stop_;
    std::unique_ptr<Package> package_;
    std::vector<std::unique_ptr<PatchedSheet>> sheets_;
    QDateTime modified_;
    qint64 size_ = 0;
};

} // namespace workbook
