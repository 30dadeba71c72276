#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace dialogs {
namespace {

QWidget* parentWindow() {
    return QApplication::activeWindow();
}

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer fromQt(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return Answer::Ok;
    }
}

QString startPath(const FileRequest& r) {
    if (r.fileName.isEmpty())
        return r.initialDir;
    if (QFileInfo(r.fileName).isAbsolute() || r.initialDir.isEmpty())
        return r.fileName;
    return QDir(r.initialDir).filePath(r.fileName);
}

QString selectedFilter(const FileRequest& r) {
    const QStringList filters = toQtFilter(r.filter).split(QStringLiteral(";;"));
    const int i = r.filterIndex - 1;
    return i >= 0 && i < filters.size() ? filters[i] : QString();
}

} // namespace

Answer QtDialogs::message(const QString& text, Buttons buttons, Icon icon, const QString& caption) {
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), parentWindow());
    return fromQt(box.exec());
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r) {
    QString filter = selectedFilter(r);
    const QString path =
        QFileDialog::getOpenFileName(parentWindow(), r.title, startPath(r), toQtFilter(r.filter), &filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r) {
    QString filter = selectedFilter(r);
    const QString path =
        QFileDialog::getSaveFileName(parentWindow(), r.title, startPath(r), toQtFilter(r.filter), &filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& startDir) {
    const QString path = QFileDialog::getExistingDirectory(parentWindow(), title, startDir);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, parentWindow());
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

std::optional<QString> QtDialogs::inputText(const QString& prompt, const QString& title,
                                            const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

bool QtDialogs::print(QPrinter& printer) {
    QPrintDialog dialog(&printer, parentWindow());
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace dialogs
