/*
 * Shows a report's display list as a window with paging, zoom, printing and PDF export. A hash
 * keeps at most one window per report name; show reuses the window found there or creates one, and
 * setList, setPage and setZoom update the state that refresh and PageView read. PageView paints
 * the current page through paintPage, scaled from twips to screen pixels, while Print and Export
 * hand the same list to printList and writePdf and pass any AppError to the caller's hook.
 */
#include "platform/report/ReportWindow.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportPainter.h"
#include "platform/widgets/ScreenFit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace report {

namespace {

// Screen pixels per twip at 100 %: 96 dpi.
constexpr double PixelsPerTwip = 96.0 / 1440.0;
// The preview's size where the screen has room for it and its window frame.
constexpr QSize PreferredSize(1000, 800);
// The zoom choices in the combo box; setZoom also accepts other values between 10 and 400 %.
const int ZoomSteps[] = {50, 75, 100, 125, 150, 200};

// Open previews by report name; a QPointer turns null once its window is deleted, as closing does
// here, so that name then opens a new window.
QHash<QString, QPointer<ReportWindow>>& openWindows() {
    static QHash<QString, QPointer<ReportWindow>> windows;
    return windows;
}

// An empty function means the system's printer list.
PrinterSource& printerSource() {
    static PrinterSource source;
    return source;
}

} // namespace

// One page drawn at the window's zoom, on white paper.
class PageView : public QWidget {
public:
    // Made without a parent; the scroll area takes it over in setWidget.
    explicit PageView(ReportWindow* owner) : QWidget(nullptr), owner_(owner) {
        setObjectName(QStringLiteral("pageView"));
        setAutoFillBackground(false);
    }
    // Screen pixels per twip: 96 / 1440, about 0.067, at 100 % and twice that at 200 %.
    double scale() const { return owner_->zoom() / 100.0 * PixelsPerTwip; }
    void resizeToPage() {
        const DisplayList& l = owner_->displayList();
        // Truncated to whole pixels plus one: portrait Letter at 100 % is 817 by 1057 pixels.
        setFixedSize(int(l.pageWidth * scale()) + 1, int(l.pageHeight * scale()) + 1);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Paints the paper white itself, since background auto-fill is off.
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Scaling makes one painter unit one twip, as paintPage requires.
        p.scale(scale(), scale());
        paintPage(p, owner_->displayList(), owner_->page());
    }

private:
    ReportWindow* owner_;
};

ReportWindow::ReportWindow(const QString& reportName, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(reportName);
    setAttribute(Qt::WA_DeleteOnClose);
    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        return b;
    };
    cmdFirst = button("cmdFirst", QStringLiteral("|<"), QStringLiteral("First Page"));
    cmdPrev = button("cmdPrev", QStringLiteral("<"), QStringLiteral("Previous Page"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    cmdNext = button("cmdNext", QStringLiteral(">"), QStringLiteral("Next Page"));
    cmdLast = button("cmdLast", QStringLiteral(">|"), QStringLiteral("Last Page"));
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->setAccessibleName(QStringLiteral("Zoom"));
    for (int z : ZoomSteps)
        cboZoom->addItem(QStringLiteral("%1%").arg(z), z);
    // Set before the zoom signal is connected, so no setZoom runs while view_ is still null; zoom_
    // already starts at 100.
    cboZoom->setCurrentIndex(cboZoom->findData(100));
    cmdPrint = button("cmdPrint", QStringLiteral("&Print..."), QStringLiteral("Print the report"));
    cmdExport = button("cmdExport", QStringLiteral("&Export to PDF..."),
                       QStringLiteral("Save the report as a PDF file"));

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFirst, cmdPrev, lblPage, cmdNext, cmdLast, cboZoom})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(cmdPrint);
    bar->addWidget(cmdExport);

    view_ = new PageView(this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrollPage"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(cmdFirst, &QPushButton::clicked, this, [this] { setPage(0); });
    // setPage clamps, so Previous on the first page and Next on the last stay put.
    connect(cmdPrev, &QPushButton::clicked, this, [this] { setPage(page_ - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { setPage(page_ + 1); });
    connect(cmdLast, &QPushButton::clicked, this, [this] { setPage(pageCount() - 1); });
    connect(cboZoom, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(cboZoom->itemData(i).toInt()); });
    connect(cmdPrint, &QPushButton::clicked, this, &ReportWindow::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &ReportWindow::cmdExport_Click);
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { setPage(page_ + 1); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { setPage(page_ - 1); });
    // Escape closes the preview, as it closes the program's dialogs.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    resize(PreferredSize);
}

// A new preview opens centred on its screen's free area when it fits there with its frame,
// else maximised, so its page controls are never off-screen on a small laptop screen.
void ReportWindow::showFitted() {
    screenfit::placeWithinScreen(this, PreferredSize);
    QWidget::show();
}

ReportWindow* ReportWindow::show(const QString& reportName, DisplayList list, const Hooks& hooks,
                                 QWidget* parent) {
    // Taking the slot by reference adds an empty entry for a new name, filled in below.
    QPointer<ReportWindow>& slot = openWindows()[reportName];
    // A missing entry and a deleted window both count as opening.
    const bool opening = !slot;
    if (opening)
        slot = new ReportWindow(reportName, parent);
    // Hooks are replaced on every call, also for a window already open.
    slot->hooks_ = hooks;
    slot->setList(std::move(list));
    // Only a new window is placed on the screen; one already open keeps its place and size.
    if (opening)
        slot->showFitted();
    else
        slot->QWidget::show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

ReportWindow* ReportWindow::find(const QString& reportName) {
    // value gives a null pointer for a name never shown or a window since deleted.
    return openWindows().value(reportName);
}

void ReportWindow::closeAll() {
    // Copied and cleared first, so the hash is empty whatever closing the windows does.
    const auto windows = openWindows().values();
    openWindows().clear();
    for (const QPointer<ReportWindow>& w : windows)
        if (w) {
            // The window is deleted at once rather than waiting for the deletion that closing
            // queues.
            w->close();
            delete w.data();
        }
}

void ReportWindow::setList(DisplayList list) {
    list_ = std::move(list);
    setWindowTitle(list_.caption);
    // The view is resized first, since a new list may have another page size; the list then always
    // shows from its first page.
    view_->resizeToPage();
    setPage(0);
}

void ReportWindow::setPage(int page) {
    // With 5 pages, 7 gives 4 and -1 gives 0; with no pages any value gives 0.
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    refresh();
    // A page is read from its heading down, whatever part of the page before was in view.
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->minimum());
}

void ReportWindow::setZoom(int percent) {
    zoom_ = std::clamp(percent, 10, 400);
    const int i = cboZoom->findData(zoom_);
    // The combo follows only when the zoom is one of its steps and not already shown; setting it
    // raises its signal, which calls back here with the same value and stops.
    if (i >= 0 && i != cboZoom->currentIndex())
        cboZoom->setCurrentIndex(i);
    view_->resizeToPage();
}

void ReportWindow::refresh() {
    // With no pages the label still reads Page 1 of 1.
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(std::max(1, pageCount())));
    cmdFirst->setEnabled(page_ > 0);
    cmdPrev->setEnabled(page_ > 0);
    // Next and Last are enabled only while a later page exists.
    cmdNext->setEnabled(page_ + 1 < pageCount());
    cmdLast->setEnabled(page_ + 1 < pageCount());
    view_->update();
}

void ReportWindow::cmdPrint_Click() {
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(list_.caption);
        // The report's orientation is preset so the print dialog opens with it.
        printer.setPageOrientation(list_.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait);
        // A hook answering false ends printing quietly, before the dialog opens; a cancelled
        // dialog does the same.
        if (hooks_.preparePrinter && !hooks_.preparePrinter(printer))
            return;
        if (!dialogs::current().print(printer))
            return;
        printList(list_, printer);
    } catch (const AppError& e) {
        // Without a reportError hook the error is dropped.
        if (hooks_.reportError)
            hooks_.reportError(QStringLiteral("cmdPrint_Click"), e);
    }
}

void ReportWindow::cmdExport_Click() {
    try {
        dialogs::FileRequest request;
        request.title = QStringLiteral("Export to PDF");
        request.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
        // The dialog adds the extension and asks before replacing the file of the name it answers.
        request.extension = QStringLiteral("pdf");
        // The proposed name is the report's caption with the extension.
        request.fileName = dialogs::withExtension(list_.caption, request.extension);
        const std::optional<QString> path = dialogs::current().saveFile(request);
        if (!path)
            return;
        writePdf(list_, *path);
    } catch (const AppError& e) {
        if (hooks_.reportError)
            hooks_.reportError(QStringLiteral("cmdExport_Click"), e);
    }
}

void setPrinterSource(PrinterSource source) {
    printerSource() = std::move(source);
}

QStringList availablePrinters() {
    // A non-empty source replaces the system's printer names.
    if (printerSource())
        return printerSource()();
    return QPrinterInfo::availablePrinterNames();
}

} // namespace report
