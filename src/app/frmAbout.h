#pragma once

#include <QDialog>

class QLabel;

// The About box: a borderless picture centred on the screen; a click on it closes the box.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* Image1;

public slots:
    void Image1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
