#include "OffscreenScreen.h"
#include "platform/dialogs/DialogMessages.h"
#include "platform/dialogs/QtDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace {

// A book and the copy kept of it when it was replaced: alike but for their ends.
const QStringList Names{
    QStringLiteral("20270605 - Multibreed Division 12 - Enhanced.xlsx"),
    QStringLiteral("20270605 - Multibreed Division 12 - Enhanced (replaced 2027-06-05 12.02.48).xlsx"),
    QStringLiteral("20270605 - Veterans Division 3 - Official (replaced 2027-06-05 12.02.48).xlsx"),
    QStringLiteral("a.xlsx"),
};

// The row of a name in the view's folder; invalid while the folder is not listed yet.
QModelIndex rowOf(const QTreeView& view, const QString& name) {
    const QAbstractItemModel* model = view.model();
    for (int r = 0; model && r < model->rowCount(view.rootIndex()); ++r) {
        const QModelIndex index = model->index(r, 0, view.rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// What keeps a name from showing whole in the dialog; empty when every name shows whole.
QStringList namesCut(const QFileDialog& dialog) {
    const QTreeView* view = dialog.findChild<QTreeView*>();
    if (!view || !view->isVisible())
        return {QStringLiteral("the files are not listed in a detail view")};
    QStringList faults;
    const QFontMetrics metrics(view->font());
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    for (const QString& name : Names) {
        const QModelIndex index = rowOf(*view, name);
        if (!index.isValid()) {
            faults << QStringLiteral("\"%1\" is not listed").arg(name);
            continue;
        }
        // The icon, the whole text and a little room beside it, all inside the view.
        const QRect cell = view->visualRect(index);
        const int needed = icon + metrics.horizontalAdvance(name) + 8;
        if (cell.width() < needed)
            faults << QStringLiteral("\"%1\" has %2 pixels of the %3 it needs")
                          .arg(name)
                          .arg(cell.width())
                          .arg(needed);
        if (cell.left() < 0 || cell.right() >= view->viewport()->width())
            faults << QStringLiteral("\"%1\" lies partly outside the view").arg(name);
    }
    const QRect screen = dialog.screen()->availableGeometry();
    if (!screen.contains(dialog.frameGeometry()))
        faults << QStringLiteral("the dialog %1 is off the screen %2")
                      .arg(QDebug::toString(dialog.frameGeometry()), QDebug::toString(screen));
    return faults;
}

} // namespace

// The real open and save dialogs on a laptop's screen (1366 x 768): a book's long name and the
// name of the copy kept of it show whole, side by side, so the one can be told from the other.
class FileDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    // Runs the real dialog of that kind on the folder while body handles it; the dialog's answer.
    std::optional<QString> withDialog(bool save, const std::function<void(QFileDialog&)>& body) {
        const dialogs::FileRequest request{QStringLiteral("Time sheets"),
                                           QStringLiteral("Excel Files (*.xlsx)|*.xlsx"),
                                           QString(),
                                           folder.path(),
                                           1,
                                           QString()};
        return withDialog(save, request, body);
    }
    std::optional<QString> withDialog(bool save, const dialogs::FileRequest& request,
                                      const std::function<void(QFileDialog&)>& body) {
        QTimer::singleShot(0, [&] {
            QPointer<QFileDialog> dialog;
            const bool up = QTest::qWaitFor(
                [&] {
                    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    // Shown by the window system, not only by Qt: placed where it will stay.
                    return dialog && dialog->isVisible() && dialog->windowHandle() &&
                           dialog->windowHandle()->isExposed();
                },
                20000);
            if (!up) {
                QTest::qFail("no file dialog came", __FILE__, __LINE__);
                return;
            }
            body(*dialog);
            if (!QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 20000)) {
                QTest::qFail("the file dialog never closed", __FILE__, __LINE__);
                dialog->reject();
            }
        });
        dialogs::QtDialogs real;
        return save ? real.saveFile(request) : real.openFile(request);
    }

    static void keys(QFileDialog& dialog, Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && dialog.isAncestorOf(focus) ? focus : &dialog, key);
    }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        for (const QString& name : Names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void theScreenIsALaptops() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    }

    void longNamesShowWhole_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void longNamesShowWhole() {
        QFETCH(bool, save);
        QStringList faults;
        const auto answer = withDialog(save, [&](QFileDialog& dialog) {
            // The folder is read in the background: its names come, then the dialog fits them.
            if (!QTest::qWaitFor([&] { return namesCut(dialog).isEmpty(); }, 20000))
                faults = namesCut(dialog);
            keys(dialog, Qt::Key_Escape);
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(!answer);
    }

    // The dialogs answer as before: the path of the name typed, nothing when cancelled.
    void aTypedNameIsTheAnswer_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("name");
        QTest::newRow("open") << false << Names[1];
        QTest::newRow("save") << true << QStringLiteral("20270606 - Open Division 1 - Enhanced.xlsx");
    }
    void aTypedNameIsTheAnswer() {
        QFETCH(bool, save);
        QFETCH(QString, name);
        const auto answer = withDialog(save, [&](QFileDialog& dialog) {
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameBox);
            QTest::keyClicks(nameBox, name);
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
        QCOMPARE(answer, std::optional<QString>(folder.filePath(name)));
    }

    // A save adds its type's extension to the name typed or offered, and asks before it answers a
    // file of that final name that exists; No leaves the dialog open and the file as it was.
    void asksAboutTheFileItWillAnswer_data() {
        QTest::addColumn<QString>("offered"); // the name offered; empty: typed instead
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before");   // the file lying there
        QTest::addColumn<QString>("asked");    // the file the question names; empty: none
        QTest::addColumn<bool>("yes");         // the answer to it
        QTest::addColumn<QString>("answered"); // the file answered; empty: cancelled
        const QString day = QStringLiteral("Summer Dash Sat");
        const QString dayBook = day + QStringLiteral(".xlsx");
        const QString exist = QStringLiteral("exist.xlsx");
        QTest::newRow("offered without extension, No")
            << day << QString() << dayBook << dayBook << false << QString();
        QTest::newRow("offered without extension, Yes")
            << day << QString() << dayBook << dayBook << true << dayBook;
        QTest::newRow("typed without extension, No")
            << QString() << "exist" << exist << exist << false << QString();
        QTest::newRow("typed without extension, Yes")
            << QString() << "exist" << exist << exist << true << exist;
        QTest::newRow("typed with extension, No")
            << QString() << exist << exist << exist << false << QString();
        QTest::newRow("typed with extension, Yes") << QString() << exist << exist << exist << true << exist;
        QTest::newRow("typed with a final dot, new")
            << QString() << "x." << QString() << QString() << true << QStringLiteral("x.xlsx");
        QTest::newRow("typed with a final dot, No") << QString() << "x."
                                                    << "x.xlsx"
                                                    << "x.xlsx" << false << QString();
        QTest::newRow("typed with a dot inside, new")
            << QString() << "book.v2"
            << "book.v2" << QString() << true << QStringLiteral("book.v2.xlsx");
    }
    void asksAboutTheFileItWillAnswer() {
        QFETCH(QString, offered);
        QFETCH(QString, typed);
        QFETCH(QString, before);
        QFETCH(QString, asked);
        QFETCH(bool, yes);
        QFETCH(QString, answered);
        QTemporaryDir saves;
        QVERIFY(saves.isValid());
        const QByteArray bytes("the day's book with its typed results");
        if (!before.isEmpty()) {
            QFile file(saves.filePath(before));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        // The question, answered as it comes (its box runs while the key that asked it is pressed).
        QStringList questions;
        QTimer boxes;
        boxes.setInterval(20);
        connect(&boxes, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            questions << box->windowTitle() + u'|' + box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        boxes.start();
        bool stayedOpen = false;
        const dialogs::FileRequest request{QString(), QStringLiteral("Excel Files (*.xlsx)|*.xlsx"),
                                           offered,   saves.path(),
                                           1,         QStringLiteral("xlsx")};
        const auto answer = withDialog(true, request, [&](QFileDialog& dialog) {
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameBox);
            if (offered.isEmpty()) {
                nameBox->clear();
                QTest::keyClicks(nameBox, typed);
            }
            QTest::keyClick(nameBox, Qt::Key_Return);
            if (!answered.isEmpty())
                return;
            stayedOpen = dialog.isVisible();
            keys(dialog, Qt::Key_Escape);
        });
        boxes.stop();
        const QStringList expected = asked.isEmpty()
                                         ? QStringList()
                                         : QStringList{QString(dialogs::msg::SaveTitle) + u'|' +
                                                       QString(dialogs::msg::ReplaceQuestion).arg(asked)};
        QCOMPARE(questions, expected);
        QCOMPARE(answer,
                 answered.isEmpty() ? std::nullopt : std::optional<QString>(saves.filePath(answered)));
        if (answered.isEmpty())
            QVERIFY(stayedOpen);
        if (!before.isEmpty()) {
            QFile file(saves.filePath(before));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
    }

    // A save's name, offered or typed, is answered as it stands whatever file type is chosen: the
    // type the dialog opens with, or one the host chooses from its list by keys (the same one again,
    // or another) puts no extension of its own in the name.
    void aFileTypeKeepsTheName_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("typed"); // typed over the name offered; empty: the name offered kept
        QTest::addColumn<QList<int>>(
            "choices"); // keys pressed on the type list; Return: chosen from its list
        QTest::addColumn<QString>("answered");
        const QString all = QStringLiteral("All Files (*.*)|*.*");
        const QString backups = QStringLiteral("Database Backup Files (*.hxb)|*.hxb");
        const QList<int> none;
        const QList<int> again{Qt::Key_Return};
        QTest::newRow("a download under All Files")
            << all << QStringLiteral("results.zip") << QString() << none << QStringLiteral("results.zip");
        QTest::newRow("a backup name chosen before")
            << backups << QStringLiteral("book.v2") << QString() << none << QStringLiteral("book.v2");
        QTest::newRow("a download, its type chosen again")
            << all << QStringLiteral("results.zip") << QString() << again << QStringLiteral("results.zip");
        QTest::newRow("a typed backup name, its type chosen again")
            << backups << QString() << QStringLiteral("day1.v2") << again << QStringLiteral("day1.v2");
        QTest::newRow("another type and back, by keys")
            << backups + u'|' + all << QStringLiteral("book.v2") << QString()
            << QList<int>{Qt::Key_Down, Qt::Key_Up} << QStringLiteral("book.v2");
    }
    void aFileTypeKeepsTheName() {
        QFETCH(QString, filter);
        QFETCH(QString, offered);
        QFETCH(QString, typed);
        QFETCH(QList<int>, choices);
        QFETCH(QString, answered);
        QTemporaryDir saves;
        QVERIFY(saves.isValid());
        QStringList names; // the name box after each step
        const dialogs::FileRequest request{
            QStringLiteral("Save As"), filter, offered, saves.path(), 1, QString()};
        const auto answer = withDialog(true, request, [&](QFileDialog& dialog) {
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(nameBox && types);
            names << nameBox->text();
            if (!typed.isEmpty()) {
                nameBox->clear();
                QTest::keyClicks(nameBox, typed);
            }
            for (int key : choices) {
                types->setFocus();
                if (key == Qt::Key_Return) {
                    // Dropped down and its type chosen again.
                    QTest::keyClick(types, Qt::Key_Down, Qt::AltModifier);
                    if (!QTest::qWaitFor([&] { return types->view()->isVisible(); }, 5000))
                        names << QStringLiteral("(the type list did not drop down)");
                    QTest::keyClick(types->view(), Qt::Key_Return);
                    if (!QTest::qWaitFor([&] { return !types->view()->isVisible(); }, 5000))
                        names << QStringLiteral("(the type list stayed down)");
                } else {
                    QTest::keyClick(types, Qt::Key(key));
                }
                names << nameBox->text();
            }
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
        const QString name = typed.isEmpty() ? offered : typed;
        QCOMPARE(names, QStringList(QStringList() << offered) + QStringList(choices.size(), name));
        QCOMPARE(answer, std::optional<QString>(saves.filePath(answered)));
    }
};

int main(int argc, char** argv) {
    // A laptop's screen, unless the run names its own platform set-up.
    fixtures::useOffscreenScreen("screen1366x768.json");
    QApplication app(argc, argv);
    FileDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "filedialog_guitest.moc"
