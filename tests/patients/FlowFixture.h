#pragma once
// The demo hospital's first ward for the patient-flow screens (bed change,
// leave, department change, transfer, browser): the discharge tests' ground
// with a few look-ups of the ward's beds and stays.
#include "DischargeFixture.h"

#include <stdexcept>

namespace flowtest {

using dischargetest::kWard;
using patienttest::rows;

class FlowTest : public dischargetest::DischargeTest {
protected:
    void SetUp() override
    {
        DischargeTest::SetUp();
        if (IsSkipped())
            return;
        registered << QStringLiteral("TfrmBQ_Hcbccl") << QStringLiteral("TfrmBQ_BrQjxz") << QStringLiteral("TfrmBQ_Brzk")
                   << QStringLiteral("TfrmBQ_Brzq") << QStringLiteral("TfrmBQ_Brll");
    }

    template <class T>
    T &openScreen(const char *formName)
    {
        auto *s = qobject_cast<T *>(main->OpenChildForm(QLatin1String(formName)));
        if (!s)
            throw std::runtime_error(std::string("screen did not open: ") + formName);
        QApplication::processEvents();
        return *s;
    }

    // The empty beds of the first ward, by number.
    QStringList emptyBeds()
    {
        QStringList beds;
        db::Query q(conn(), QStringLiteral("SELECT CH0000 FROM BM_CWK000 WHERE BQH000 = :w AND CWZT00 = '0' "
                                           "ORDER BY CH0000"));
        q.bind(QStringLiteral("w"), kWard).exec();
        while (q.next())
            beds << q.text(QStringLiteral("CH0000")).trimmed();
        return beds;
    }
    QString bedState(const QString &bed)
    {
        return rows(conn(), QStringLiteral("SELECT CWZT00, COALESCE(ZYID00, 0) FROM BM_CWK000 WHERE CH0000 = :b"),
                    {{QStringLiteral("b"), bed}})
            .value(0);
    }
    QString stayRow(qint64 stay, const char *columns)
    {
        return rows(conn(), QStringLiteral("SELECT %1 FROM ZY_BRXXB0 WHERE ZYID00 = :z").arg(QLatin1String(columns)),
                    {{QStringLiteral("z"), stay}})
            .value(0);
    }
    // Stops everything of a stay, as for a patient with nothing running.
    void finishWith(qint64 stay)
    {
        for (const char *sql : {"UPDATE BQ_YPYZ00 SET YZZT00 = '3' WHERE ZYID00 = :z AND YZZT00 IN ('0', '1', '2', '5')",
                                "UPDATE BQ_YJYZ00 SET YZZT00 = '3' WHERE ZYID00 = :z AND YZZT00 IN ('0', '1', '2', '5')",
                                "UPDATE BQ_JZXM00 SET TZRQ00 = '20000101' WHERE ZYID00 = :z AND TZRQ00 IS NULL"})
            db::execSql(conn(), QString::fromUtf8(sql), {{QStringLiteral("z"), stay}});
        conn().commit();
    }
    bool said(const char *text) const { return messages().contains(QString::fromUtf8(text)); }
    QString saidAll() const { return messages().join(QLatin1Char('\n')); }
};

} // namespace flowtest
