#pragma once
// The orders that keep a stay from leaving its ward (discharge, cancelled
// admission, transfer): every order still in force or waiting for it.
#include "database/StoredProc.h"

namespace db {

// Drug orders (`BQ_YPYZ00`) or non-drug orders (`BQ_YJYZ00`) of a stay that
// are new ('0'), checked ('1'), paused ('5') or long-term and being fetched
// ('2'; a short-term order once fetched is done), one text per order: the
// drug names of its lines joined by "+", or the item's name.
QStringList OpenOrdersOfStay(Connection &c, qint64 stay, bool drugOrders);

// Refuses "病人还有未停止的药品医嘱（…），不能<what>！" (or 非药医嘱) naming the
// open orders, when there are any.
void RefuseWhileOrdersOpen(const ProcCall &call, qint64 stay, const QString &what);

} // namespace db
