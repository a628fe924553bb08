/*
 * Registers two procedures for the treatment item dictionary screens. SP_YK_GETPYWB turns a name
 * into its pinyin and wubi search codes and returns both as output parameters. SP_YJ_ZLXMADD
 * checks the category and the name, then scans the category's existing child numbers to find the
 * highest three-digit suffix. It inserts the new row under the next number, with an id from a
 * sequence, and commits it itself.
 */
#include "database/Query.h"
#include "database/StoredProc.h"
#include "database/procedures/InputCodes.h"
#include "database/procedures/Procedures.h"

namespace db {

namespace {

// The search codes proposed for a dictionary name.
void spYkGetpywb(ProcCall &call)
{
    const InputCodes codes = inputCodesOf(call.text(QStringLiteral("P_HZ")));
    call.out(QStringLiteral("P_PY"), codes.pinyin);
    call.out(QStringLiteral("P_WB"), codes.wubi);
}

// A new item of the treatment item dictionary under a category row: its
// number is the category's number followed by the next free three digits.
// The dialog that adds descriptive order items issues no commit of its own,
// so the item is committed here.
void spYjZlxmadd(ProcCall &call)
{
    Connection &c = call.conn;
    const QString parent = call.text(QStringLiteral("SJXMBH")).trimmed();
    const QString name = call.text(QStringLiteral("ZLXMJC")).trimmed();
    if (parent.isEmpty())
        call.refuse(QStringLiteral("项目类别不能为空！"));
    if (name.isEmpty())
        call.refuse(QStringLiteral("项目简称不能为空！"));
    // Only a row whose LBBZ00 is '0' counts as a category, so a parent number that names an
    // ordinary item is refused like an unknown one.
    if (!selectValue(c, QStringLiteral("SELECT ZLXMID FROM BM_ZLZD00 WHERE ZLXMBH = :bh AND LBBZ00 = '0'"),
                     {{QStringLiteral("bh"), parent}})
             .isValid())
        call.refuse(QStringLiteral("项目类别%1不存在！").arg(parent));
    // The short name must be unique across the whole dictionary, not just within the chosen
    // category.
    if (selectValue(c, QStringLiteral("SELECT ZLXMID FROM BM_ZLZD00 WHERE ZLXMJC = :mc"), {{QStringLiteral("mc"), name}})
            .isValid())
        call.refuse(QStringLiteral("医嘱名称“%1”已存在！").arg(name));

    // The children of the category are its number and three digits more.
    Query children(c, QStringLiteral("SELECT ZLXMBH FROM BM_ZLZD00 WHERE ZLXMBH LIKE :pfx"));
    // Each underscore in LIKE matches exactly one character, so this selects numbers of the parent
    // plus three characters; the loop below still checks each one, since those characters need not
    // be digits.
    children.bind(QStringLiteral("pfx"), parent + QStringLiteral("___")).exec();
    int last = 0;
    while (children.next()) {
        const QString code = children.text(QStringLiteral("ZLXMBH")).trimmed();
        // The trimmed number must be exactly three longer than the parent; toInt then drops any
        // suffix that does not parse as a number.
        if (code.size() != parent.size() + 3)
            continue;
        bool ok = false;
        const int n = code.right(3).toInt(&ok);
        if (ok)
            last = std::max(last, n);
    }
    // For example, with parent "01" and children 01001 and 01007, last is 7 and the new number is
    // "01008"; once 999 is taken, no three-digit number is left.
    if (last >= 999)
        call.refuse(QStringLiteral("项目类别%1下已没有可用的编号！").arg(parent));
    // The width of 3 and the '0' fill keep the suffix at three digits, so 8 becomes "008" and the
    // number stays parent plus three.
    const QString code = parent + QStringLiteral("%1").arg(last + 1, 3, 10, QLatin1Char('0'));

    Query ins(c, QStringLiteral("INSERT INTO BM_ZLZD00 (ZLXMID, ZLXMBH, ZLXMJC, LBBZ00, LBBH00, DW0000, PYSM00, WBSM00, "
                                "CKZ000, JGDW00, BZ0000, XXMS00, QYRQ00, GDXMBZ, FBZXBZ, SFYXSQ) VALUES (:id, :bh, :mc, "
                                ":lbbz, :lbbh, :dw, :py, :wb, :ckz, :jgdw, :bz, :xxms, :qyrq, :gdxm, :fbzx, :sfyx)"));
    // The search codes are trimmed and upper-cased; every other field is stored as the caller
    // passed it.
    ins.bindAll({{QStringLiteral("id"), c.nextval(QStringLiteral("SQ_BM_ZLZD00_ZLXMID"))},
                 {QStringLiteral("bh"), code},
                 {QStringLiteral("mc"), name},
                 {QStringLiteral("lbbz"), call.text(QStringLiteral("LBBZ00"))},
                 {QStringLiteral("lbbh"), call.in(QStringLiteral("LBBH00"))},
                 {QStringLiteral("dw"), call.in(QStringLiteral("DW0000"))},
                 {QStringLiteral("py"), call.text(QStringLiteral("PYM000")).trimmed().toUpper()},
                 {QStringLiteral("wb"), call.text(QStringLiteral("WBM000")).trimmed().toUpper()},
                 {QStringLiteral("ckz"), call.in(QStringLiteral("CKZ000"))},
                 {QStringLiteral("jgdw"), call.in(QStringLiteral("JGDW00"))},
                 {QStringLiteral("bz"), call.in(QStringLiteral("BZ0000"))},
                 {QStringLiteral("xxms"), call.in(QStringLiteral("XXMS00"))},
                 {QStringLiteral("qyrq"), call.in(QStringLiteral("QYRQ00"))},
                 {QStringLiteral("gdxm"), call.in(QStringLiteral("GDXMBZ"))},
                 {QStringLiteral("fbzx"), call.in(QStringLiteral("FBZXBZ"))},
                 {QStringLiteral("sfyx"), call.in(QStringLiteral("SFYXSQ"))}});
    ins.exec();
    call.commitOwnWork();
}

} // namespace

void registerDictionaryProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_YK_GETPYWB"),
                           {{QStringLiteral("P_HZ"), ParamType::Text, ParamDir::In},
                            {QStringLiteral("P_PY"), ParamType::Text, ParamDir::Out},
                            {QStringLiteral("P_WB"), ParamType::Text, ParamDir::Out}},
                           spYkGetpywb);
    markReadOnlyProcedure(QStringLiteral("SP_YK_GETPYWB"));
    // Builds a text input parameter; LBBH00 is the only numeric one in the list below.
    const auto text = [](const char *name) { return ProcParam{QLatin1String(name), ParamType::Text, ParamDir::In}; };
    ProcedureRegistry::add(QStringLiteral("SP_YJ_ZLXMADD"),
                           {text("SJXMBH"), text("LBBZ00"), {QStringLiteral("LBBH00"), ParamType::Number, ParamDir::In},
                            text("ZLXMJC"), text("DW0000"), text("WBM000"), text("PYM000"), text("CKZ000"),
                            text("JGDW00"), text("BZ0000"), text("XXMS00"), text("QYRQ00"), text("GDXMBZ"),
                            text("FBZXBZ"), text("SFYXSQ"), text("PZXKS00")},
                           spYjZlxmadd);
}

} // namespace db
