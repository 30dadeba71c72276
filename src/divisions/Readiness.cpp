/*
 * Wraps divisionsGate and scheduleReady for the rest of the program. Each runs its check on the
 * master connection and turns an AppError into a minor-error report and false. A negative answer
 * is mapped to a critical message box.
 */
#include "divisions/Readiness.h"

#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/DivisionRules.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"

namespace divisions {
namespace {

void refuse(QLatin1StringView text) {
    dialogs::msgBox(QString(text), dialogs::Buttons::Ok, dialogs::Icon::Critical);
}

} // namespace

bool TournyOKForDiv(const QString& TmpEvntNum) {
    DivGate gate;
    try {
        gate = divisionsGate(mdlProgCode::MasterConn, TmpEvntNum);
    } catch (const AppError& e) {
        mdlProgCode::ReportMinorError(QStringLiteral("TournyOKForDiv(TmpEvntNum As String)"), e.description(),
                                      e.number());
        return false;
    }
    // Every DivGate value other than Ready shows its own message and falls through to false.
    switch (gate) {
    case DivGate::Ready:
        return true;
    case DivGate::NoTeams:
        refuse(msg::divisions::NoTeams);
        break;
    case DivGate::NoRegularTeams:
        refuse(msg::divisions::NoRegularTeams);
        break;
    case DivGate::NoMultibreedTeams:
        refuse(msg::divisions::NoMultibreedTeams);
        break;
    }
    return false;
}

bool TournyOKForRS(const QString& TmpEvntNum) {
    bool ready = false;
    try {
        ready = scheduleReady(mdlProgCode::MasterConn, TmpEvntNum);
    } catch (const AppError& e) {
        mdlProgCode::ReportMinorError(QStringLiteral("TournyOKForRS(TmpEvntNum As String)"), e.description(),
                                      e.number());
        return false;
    }
    // The schedule check has one message, whichever class failed.
    if (!ready)
        refuse(msg::divisions::DivisionsNotSetUp);
    return ready;
}

} // namespace divisions
