#pragma once
// The demo hospital's first ward with the patient-flow screens registered
// and a nurse logged in, and a dialog hook that answers every question by
// its caption (Yes unless told otherwise) and hands the dialogs of a run
// (date, doctor, batch confirmation) to a driver: the ground of the
// discharge and pre-discharge screen tests.
#include "orders/DemoWardFixture.h"

#include "app/DialogHook.h"
#include "app/TfrmMessage.h"
#include "patients/PatientFixture.h"
#include "patients/PatientScreens.h"

#include "components/TInputEditBDE.h"

#include <QApplication>
#include <QHash>
#include <QPlainTextEdit>
#include <QToolButton>

namespace dischargetest {

constexpr int kWard = ordertest::kFirstWard;
constexpr int kNurse = 1012;

class DischargeTest : public ordertest::DemoWardTest {
protected:
    void SetUp() override
    {
        DemoWardTest::SetUp();
        if (IsSkipped())
            return;
        ward::RegisterPatientScreens();
        registered << QStringLiteral("TfrmBQ_Szbr") << QStringLiteral("TfrmBQ_Brcydj") << QStringLiteral("TfrmBQ_Ycyss")
                   << QStringLiteral("TfrmBQ_Yztqcf");
        ward::CurrentUserName = nurseName();
        showMain(QString::number(kNurse));
        answerByCaption();
        clearMessages();
    }

    QString nurseName()
    {
        return db::selectValue(conn(), QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = :y"),
                               {{QStringLiteral("y"), kNurse}})
            .toString();
    }

    // Questions answered by caption (Yes unless listed), information boxes
    // taken; dialogs recorded as the recorder does and handed to `drive`.
    QHash<QString, QMessageBox::StandardButton> no;
    std::function<int(QDialog &)> drive;
    void answerByCaption()
    {
        ward::setDialogHook([this](const ward::DialogRequest &r) -> int {
            if (r.kind == ward::DialogRequest::Dialog) {
                testsupport::DialogRecorder::Shown s;
                s.objectName = r.dialog->objectName();
                s.caption = r.dialog->windowTitle();
                if (auto *m = qobject_cast<ward::TfrmMessage *>(r.dialog)) {
                    s.message = m->MemoMsg->toPlainText();
                    s.details = m->detailsText();
                }
                recorder->dialogs.push_back(s);
                return drive ? drive(*r.dialog) : int(QDialog::Rejected);
            }
            recorder->boxes.push_back({r.kind, r.caption, r.text});
            if (r.kind == ward::DialogRequest::Question)
                return no.contains(r.caption) ? int(no.value(r.caption)) : int(QMessageBox::Yes);
            return int(QMessageBox::NoButton);
        });
    }
    // Clicks the tool button `name` of a dialog, when it has one.
    static bool clickIn(QDialog &d, const char *name)
    {
        if (auto *b = d.findChild<QAbstractButton *>(QLatin1String(name))) {
            b->click();
            return true;
        }
        return false;
    }
    // The driver of a whole run: every date dialog confirmed with its
    // preset, every batch confirmed to the pharmacies, the doctor taken.
    static int confirmEverything(QDialog &d)
    {
        if (d.objectName() == QLatin1String("frmBQ_Yztqcf") || d.findChild<QAbstractButton *>(QStringLiteral("TBtnQR"))) {
            clickIn(d, "TBtnQR");
            clickIn(d, "TBtnTC");
            return int(QDialog::Rejected);
        }
        // The approving doctor: the nurse takes the attending doctor the
        // dialog offers (his name typed, the pop-up left by Escape).
        if (auto *doctor = d.findChild<ward::TInputEditBDE *>(QStringLiteral("InpEdtCyys"));
            doctor && doctor->text().trimmed().isEmpty() && !doctor->ResultValues.isEmpty())
            doctor->setText(doctor->ResultValues.value(0));
        if (clickIn(d, "BtnOk"))
            return d.result();
        return int(QDialog::Rejected);
    }

    qint64 value(const QString &sql, std::initializer_list<std::pair<QString, QVariant>> binds = {})
    {
        return db::selectValue(conn(), sql, binds).toLongLong();
    }
    // The in-ward patients of the first ward, in stay order.
    QList<qint64> stays()
    {
        QList<qint64> out;
        db::Query q(conn(), QStringLiteral("SELECT ZYID00 FROM ZY_BRXXB0 WHERE DQBQ00 = :w AND BRZT00 = '20' ORDER BY ZYID00"));
        q.bind(QStringLiteral("w"), kWard).exec();
        while (q.next())
            out << q.integer(QStringLiteral("ZYID00"));
        return out;
    }
    QString bedOf(qint64 stay)
    {
        return db::selectValue(conn(), QStringLiteral("SELECT RYCWH0 FROM ZY_BRXXB0 WHERE ZYID00 = :z"),
                               {{QStringLiteral("z"), stay}})
            .toString()
            .trimmed();
    }
    // Enough stock and money that a confirmation sends every line.
    void stockAndMoney()
    {
        db::execSql(conn(), QStringLiteral("UPDATE YF_YPKCXX SET SJKCSL = 100000, YKKCSL = 0"));
        db::execSql(conn(), QStringLiteral("INSERT INTO YF_YPKCXX (YFBMBH, YPNM00, SJKCSL, YKKCSL) SELECT 302, YPNM00, "
                                           "100000, 0 FROM BM_YD0000 d WHERE NOT EXISTS (SELECT 1 FROM YF_YPKCXX k "
                                           "WHERE k.YFBMBH = 302 AND k.YPNM00 = d.YPNM00)"));
        db::execSql(conn(), QStringLiteral("UPDATE ZY_BRZHXX SET YKZYE0 = 100000, ZYE000 = 100000"));
        conn().commit();
    }
    // What a stay has in the tables the end of a stay touches.
    QStringList footprint(qint64 stay)
    {
        const std::initializer_list<std::pair<QString, QVariant>> z{{QStringLiteral("z"), stay}};
        using patienttest::rows;
        return rows(conn(), QStringLiteral("SELECT BRZT00, DQBQ00 FROM ZY_BRXXB0 WHERE ZYID00 = :z"), z)
               + rows(conn(), QStringLiteral("SELECT YZID00, YZZT00, COALESCE(TQRQ00, '-'), COALESCE(TZRQ00, '-') "
                                             "FROM BQ_YPYZ00 WHERE ZYID00 = :z ORDER BY YZID00"), z)
               + rows(conn(), QStringLiteral("SELECT YZMXID, YZZT00, COALESCE(TQRQ00, '-') FROM BQ_YJYZ00 "
                                             "WHERE ZYID00 = :z ORDER BY YZMXID"), z)
               + rows(conn(), QStringLiteral("SELECT ID0000, COALESCE(GZRQ00, '-'), COALESCE(TZRQ00, '-') FROM BQ_JZXM00 "
                                             "WHERE ZYID00 = :z ORDER BY ID0000"), z)
               + rows(conn(), QStringLiteral("SELECT YPQLPC, QLZT00 FROM YF_YZYPSQ WHERE ZYID00 = :z ORDER BY YPQLPC"), z)
               + rows(conn(), QStringLiteral("SELECT CFLSH0, CFZT00 FROM YF_ZYCF00 WHERE ZYID00 = :z ORDER BY CFLSH0"), z)
               + rows(conn(), QStringLiteral("SELECT YJDJH0, XMZT00 FROM YJ_YW0000 WHERE ZYGHID = :z ORDER BY YJDJH0"), z)
               + rows(conn(), QStringLiteral("SELECT ID0000, ZT0000 FROM BQ_YZZXJL WHERE ZYID00 = :z ORDER BY ID0000"), z)
               + rows(conn(), QStringLiteral("SELECT COUNT(*), COALESCE(SUM(HJJE00), 0) FROM ZY_FYMX00 WHERE ZYID00 = :z"), z)
               + rows(conn(), QStringLiteral("SELECT COUNT(*) FROM BQ_YZYPSQ WHERE ZYID00 = :z"), z)
               + rows(conn(), QStringLiteral("SELECT CH0000, CWZT00 FROM BM_CWK000 WHERE ZYID00 = :z"), z)
               + rows(conn(), QStringLiteral("SELECT COALESCE(JSZT00, '-') FROM BQ_BRLDXX WHERE ZYID00 = :z"), z);
    }
};

} // namespace dischargetest
