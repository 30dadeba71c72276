#pragma once

#include "platform/report/Paginator.h"

class QPainter;
class QPrinter;

namespace report {

// Paints one page of the list; the painter's unit must be one twip with the page's top-left
// corner at the origin.
void paintPage(QPainter& painter, const DisplayList& list, int page);

// Writes every page to a PDF file on Letter paper, unscaled. The file is written beside the
// target, checked to its last byte and renamed over it, so a failure leaves an older file whole.
// Raises AppError (files::SaveError when the file could not be saved).
void writePdf(const DisplayList& list, const QString& path);

// Prints every page on a printer set up by the caller (paper, output); full page, unscaled.
// Raises AppError when the printer cannot start.
void printList(const DisplayList& list, QPrinter& printer);

} // namespace report
