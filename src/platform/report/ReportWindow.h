#pragma once

#include "platform/AppError.h"
#include "platform/report/Paginator.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace report {

class PageView;

// The preview of one report: a window of its own titled with the report's caption, showing
// one page at a time (page n of m), with paging, zoom, Print and Export to PDF. Screen,
// printer and PDF all paint the same display list. It opens within the screen's free area
// (maximised when that is too small for its usual size); Escape closes it.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // Readies a print job before the print dialog (the paper size); false stops printing.
        std::function<bool(QPrinter&)> preparePrinter;
        // Told when Print or Export fails, under the handler's name.
        std::function<void(const QString& procedure, const AppError& error)> reportError;
    };

    // Shows the report's preview: the window already open for that report is refreshed with
    // the new pages and raised; else a new one opens. parent: the window it belongs to (it
    // closes with it), or null.
    static ReportWindow* show(const QString& reportName, DisplayList list, const Hooks& hooks,
                              QWidget* parent = nullptr);
    // The open preview of that report; null when none.
    static ReportWindow* find(const QString& reportName);
    // Closes every preview (tests, and the end of the program).
    static void closeAll();

    const DisplayList& displayList() const { return list_; }
    int page() const { return page_; }
    int pageCount() const { return int(list_.pages.size()); }
    // Zoom in percent of the page's real size.
    int zoom() const { return zoom_; }

    void setPage(int page);
    void setZoom(int percent);

    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QLabel* lblPage = nullptr;
    QComboBox* cboZoom = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

private:
    ReportWindow(const QString& reportName, QWidget* parent);
    void setList(DisplayList list);
    void refresh();
    void showFitted();

    DisplayList list_;
    Hooks hooks_;
    int page_ = 0;
    int zoom_ = 100;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
};

// The printers the program may print on; tests replace the source. Null restores the system's.
using PrinterSource = std::function<QStringList()>;
void setPrinterSource(PrinterSource source);
QStringList availablePrinters();

} // namespace report
