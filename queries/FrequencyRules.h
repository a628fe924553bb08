#pragma once
// The rules of the frequency dictionary, as plain functions over the values
// of one frequency, tested as tables.
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace ward {

// The cycle in hours: the length × 1 for "小时", × 24 for "天", × 168 for
// "周"; another unit gives nothing (the stored value stays as it is).
inline std::optional<double> cycleHours(double length, const QString &unit)
{
    const QString u = unit.trimmed();
    if (u == QStringLiteral("小时"))
        return length;
    if (u == QStringLiteral("天"))
        return length * 24;
    if (u == QStringLiteral("周"))
        return length * 168;
    return std::nullopt;
}

// The day ordinals day k of a cycle stands for, as the detail grid offers
// them: a week cycle "第n周星期日" .. "第n周星期六" for each week, an hour
// cycle the single "第一天", a day cycle "第n天". The stored ordinals run
// from 1 to 30, so no more than 30 entries are offered.
constexpr int kMaxDayOrdinal = 30;
inline QStringList dayOrdinalTexts(const QString &unit, int length)
{
    static const char *const days[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    QStringList out;
    const QString u = unit.trimmed();
    if (u == QStringLiteral("小时"))
        return {QStringLiteral("第一天")};
    for (int n = 1; n <= length && out.size() < kMaxDayOrdinal; ++n) {
        if (u == QStringLiteral("周")) {
            for (const char *d : days)
                if (out.size() < kMaxDayOrdinal)
                    out << QStringLiteral("第%1周").arg(n) + QString::fromUtf8(d);
        } else {
            out << QStringLiteral("第%1天").arg(n);
        }
    }
    return out;
}

// The check of one frequency row before it is saved: the first fault's
// text and the field it names; empty when the row passes.
struct FrequencyFault {
    QString text, field;
    bool isEmpty() const { return text.isEmpty(); }
};
inline FrequencyFault checkFrequency(const QString &name, const QString &length, const QString &unit,
                                     const QString &times, const QString &valid)
{
    if (name.trimmed().isEmpty())
        return {QStringLiteral("频次名称不能为空，请重新输入！"), QStringLiteral("PCMC00")};
    if (length.trimmed().isEmpty())
        return {QStringLiteral("周期长度不能为空，请重新输入！"), QStringLiteral("ZQCD00")};
    if (length.trimmed().toDouble() >= 100)
        return {QStringLiteral("周期长度必须小于100，请重新输入！"), QStringLiteral("ZQCD00")};
    if (unit.trimmed().isEmpty())
        return {QStringLiteral("周期单位不能为空，请重新输入！"), QStringLiteral("ZQDW00")};
    if (times.trimmed().isEmpty())
        return {QStringLiteral("周期总次数不能为空，请重新输入！"), QStringLiteral("ZQCS00")};
    if (times.trimmed().toDouble() >= 1000)
        return {QStringLiteral("周期总次数必须小于1000，请重新输入！"), QStringLiteral("ZQCS00")};
    if (valid.trimmed().isEmpty())
        return {QStringLiteral("有效标志不能为空，请重新输入！"), QStringLiteral("YXBZ00")};
    return {};
}

// ---- Deleting a frequency ------------------------------------------------------
// A frequency is in force while an order names it that is neither stopped
// nor cancelled (drug order groups and non-drug orders, states other than
// '3' and '4'), or a loose prescription line whose prescription is not yet
// dispensed (CFZT00 '0' or '1'): extraction and the pharmacy still count its
// administrations by its times.

// The delete of the frequency whose id the parameter `param` (":NAME")
// holds, which deletes nothing while anything in force names it.
QString FrequencyDeleteSql(const QString &param);

// What in force names the frequency, as its delete's refusal says it (the
// kinds with their counts); empty when nothing does.
QString FrequencyInUseText(db::Connection &c, qint64 frequency, const QString &name);

// Deletes the frequency and its administration times on the caller's open
// transaction (the caller commits). The check and the delete are one
// statement; refused with "ORA-20001: <the text above>" while anything in
// force names it, and when another workstation deleted it meanwhile.
void DeleteFrequency(db::Connection &c, qint64 frequency, const QString &name);

} // namespace ward
