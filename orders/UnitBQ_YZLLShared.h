#pragma once
// What the files of the order screen share among themselves: the captions
// of its messages and the small helpers of its fields. For the screen's own
// files only.
#include "app/UnitBQ_YZPublic.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace ward::yzll {

inline const QString kCaptionOrders = QStringLiteral("医嘱维护");
inline const QString kCaptionManage = QStringLiteral("医嘱管理");
inline const QString kAll = QStringLiteral("全部");

inline bool stateIn(int state, std::initializer_list<int> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// The balance and the alarm amount compare in whole fen.
inline bool balanceAboveAlarm(const t_BRXXRecord &p) { return fen(p.YKZYE0) > fen(p.BJJE00); }

inline void setBackground(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

inline QColor teal() { return QColor(0, 128, 128); }
inline QColor infoBackground() { return ColorFromBgr(0xE1FFFF); } // clInfoBk

inline QString numberText(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? IdText(d) : v.toString().trimmed();
}

} // namespace ward::yzll
