#pragma once
// The period of the patient-flow statistics: two texts 'yyyy.mm.dd hh:nn'
// as the masked edits hold them (blanks '_').
#include <QString>

namespace ward {

// The first fault of the period, in the order the screen reports them
// (beginning month, day, hour, minute, then the end's, then the order of
// the two), as the warning it shows; empty when the period is sound. Each
// part is read as a number: a month 01 to 12, a day that exists in its
// month of its year, an hour 00 to 23, a minute 00 to 59; a part that is
// not all digits is wrong. The end must come after the beginning.
QString checkFlowPeriod(const QString &start, const QString &end);

// What the counting procedure is given for one moment of a sound period:
// the date 'YYYYMMDD' and the time 'HH24:MI:SS'.
struct FlowMoment {
    QString date;
    QString time;
};
FlowMoment flowMoment(const QString &text);

} // namespace ward
