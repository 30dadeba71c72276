#pragma once

#include <QColor>
#include <QString>

class QPrinter;

namespace dialogs {

// A common dialog whose settings stay set between uses, like the main window's shared one:
// each caller sets the filter, file name and cancel error it needs. With CancelError on,
// cancelling raises AppError(ErrNo::Cancelled); with it off, a cancel leaves FileName as it was.
class CommonDialog {
public:
    QString Filter;
    QString FileName;
    QString DialogTitle;
    QString InitDir;
    int FilterIndex = 1;
    bool CancelError = false;
    QColor Color;

    // Each returns true when the user chose something.
    bool ShowOpen();
    bool ShowSave();
    bool ShowFolder();
    bool ShowColor();
    bool ShowPrinter(QPrinter& printer);

private:
    bool cancelled();
};

} // namespace dialogs
