#pragma once
#include "components/TPrintTemplate.h"

#include <QDialog>
#include <QList>

class QFrame;
class QPushButton;
class QTimeEdit;

namespace ward {

class TExpandComboBox;
class TFormKey;

// "自定义参数": one input control per template parameter, built from the
// parameter definitions; gives each parameter its display and SQL value.
class TFrm_Tpl_ParamValue : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tpl_ParamValue(QWidget *parent = nullptr);

    QFrame *PnlCtrl = nullptr;
    QFrame *Panel2 = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
    TExpandComboBox *EcmbOtherSQLs = nullptr;
    TFormKey *FormKey1 = nullptr;

    // Builds the controls of the non-system parameters (objectName "Param"
    // and the parameter's position) and the alternative SQL box.
    void build(const QList<TSqlParamList> &params, const TplDataSet &sqlList);
    // The controls' values into the parameters; the chosen alternative SQL.
    void readValues(QList<TSqlParamList> &params, QString &alternativeSql) const;
    // The control of parameter `index` (nullptr for system names).
    QWidget *control(int index) const { return m_controls.value(index); }

private:
    QWidget *makeControl(const TSqlParam &p, int index, QPoint &cursor);
    void fillFromSql(class TCCAdvComboBox *box, const QString &sql);

    QList<QWidget *> m_controls;
};

// Asks the parameters in the dialog; false when the user cancels (nothing
// changed). After OK every non-system parameter has its display and SQL value
// and `alternativeSql` the chosen alternative text (empty for none).
bool InputTemplateParams(const QString &templateName, QList<TSqlParamList> &params, QString &alternativeSql,
                         const TplDataSet &sqlList);

} // namespace ward
