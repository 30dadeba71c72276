#pragma once

#include <QLatin1StringView>

#include "core/DataForm.h"
#include "core/mdlProgCode.h"

class MaskedBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace mdlProgCode {
class BusyPointer;
}

// The captain form: add, find, change and delete captains. Captains with the same first and
// last name are told apart through the captain pick list; the number of the captain on the
// form (CurCapNum) settles which namesake Update and Delete mean while CapLoaded is set.
class frmCaptains : public DataForm {
    Q_OBJECT
public:
    frmCaptains();

    QLineEdit* txtfname = nullptr;
    QLineEdit* txtlname = nullptr;
    QLineEdit* txtstreet = nullptr;
    QLineEdit* txtcity = nullptr;
    QLineEdit* txtprov = nullptr;
    QLineEdit* txtpc = nullptr;
    MaskedBox* mskPhone = nullptr;
    QLineEdit* txtemail = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClear = nullptr;

    static constexpr QLatin1StringView PhoneMask{"(###)###-####"};

    bool CapLoaded() const { return CapLoaded_; }
    int CurCapNum() const { return CurCapNum_; }

    void Form_Load() override;

public slots:
    void cmdAdd_Click();
    void cmdSearch_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdClear_Click();

private:
    void buildControls();
    void boxChanged(QLineEdit* box);
    // True when the five required boxes hold text; with tell the first empty one is named and
    // focused. A complete form gets a single blank in an empty e-mail box.
    bool FormFilled(bool tell);
    bool namesTypable();
    void clearBoxes();
    // Shows the captain with that number; false when it is gone.
    bool loadCaptain(int capnum);
    // Writes the boxes into the captain with that number; false (and the user told) when
    // the row is gone.
    bool saveInto(int capnum);
    // Deletes one captain after the checks that keep the system rows; true when deleted.
    bool deleteOne(int capnum);
    // The captain picked from the namesakes or search result open in rsCaptains; 0 for none.
    // loading: the busy pointer over the search, released once the list is filled.
    int pickCaptain(mdlProgCode::BusyPointer* loading = nullptr);

    bool CapLoaded_ = false;
    int CurCapNum_ = 0;
};
