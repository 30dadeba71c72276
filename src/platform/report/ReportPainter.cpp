/*
 * Renders the paginator's display list to a painter, a PDF file or a printer. paintPage draws one
 * page in twip coordinates; writePdf gets those straight from a 1440-dpi writer, while printList
 * scales the painter to the printer's resolution on each page. Both call newPage before each page
 * after the first.
 */
#include "platform/report/ReportPainter.h"

#include "platform/AppError.h"
#include "platform/system/SavedFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>

namespace report {
namespace {

constexpr int TwipsPerInch = 1440;

QPageLayout letterLayout(const DisplayList& list) {
    // Zero margins put the painter's origin at the paper's corner, as paintPage requires.
    return QPageLayout(QPageSize(QPageSize::Letter),
                       list.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintPage(QPainter& painter, const DisplayList& list, int page) {
    // An out-of-range page draws nothing.
    if (page < 0 || page >= list.pages.size())
        return;
    painter.save();
    QString lastFont;
    for (const DisplayItem& item : list.pages[page].items) {
        if (item.kind == DisplayItem::Kind::Line) {
            // A pen 15 twips wide, a ninety-sixth of an inch, drawn along the item's top edge.
            painter.setPen(QPen(item.color, 15));
            painter.drawLine(item.rect.topLeft(), item.rect.topRight());
            continue;
        }
        painter.setFont(twipFont(item.font));
        painter.setPen(item.color);
        // AlignTop is added to the item's own alignment so text hangs from the rect's top;
        // TextDontClip lets it run past the rect.
        painter.drawText(item.rect, int(item.align | Qt::AlignTop) | Qt::TextDontClip, item.text);
    }
    painter.restore();
}

void writePdf(const DisplayList& list, const QString& path) {
    files::PendingFile file(path);
    {
        QPdfWriter writer(&file.device());
        writer.setCreator(QStringLiteral("Heatsmith"));
        writer.setTitle(list.caption);
        // One device unit per twip, so paintPage needs no scaling here.
        writer.setResolution(TwipsPerInch);
        writer.setPageLayout(letterLayout(list));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(ErrNo::FileIo, QStringLiteral("The file %1 could not be written.").arg(path));
        for (int i = 0; i < list.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, list, i);
        }
        painter.end();
    }
    // The writer does not tell of a failed write: the file's own checks do, to its last byte.
    file.commit();
}

void printList(const DisplayList& list, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageOrientation(list.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(ErrNo::FileIo, QStringLiteral("The printer could not be started."));
    // Device pixels per twip: a 1200 dpi printer gives 1200 / 1440, about 0.833.
    const double scale = double(printer.resolution()) / TwipsPerInch;
    for (int i = 0; i < list.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        // Saved and restored on each page so the scale is not applied twice.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, list, i);
        painter.restore();
    }
    painter.end();
}

} // namespace report
