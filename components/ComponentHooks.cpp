/*
 * Registers, at start-up, the callbacks through which lower layers reach the components: the
 * report template writer, a hook applying look-up input settings to TInputEditBDE edits, the
 * default grid print action, the template preview and the report centre screen. Each lambda is
 * only stored here and runs when the shell calls its hook.
 */
#include "components/ComponentHooks.h"
#include "components/GridListing.h"
#include "components/ReportTemplateWriter.h"
#include "components/TFrm_Tpl_Preview.h"
#include "components/TInputEditBDE.h"
#include "components/TWardGrid.h"
#include "components/UnitBB_FORM.h"

#include "app/BaseForms.h"
#include "app/MenuRights.h"
#include "app/ScreenRegistry.h"

namespace ward {

void installComponentHooks()
{
    installReportTemplateWriter();
    setInputEditSettingsHook([](QObject *component, const InputEditSettings &s) {
        // The hook takes any QObject; anything other than a TInputEditBDE is left untouched.
        auto *edit = qobject_cast<TInputEditBDE *>(component);
        if (!edit)
            return;
        // Without a field the edit keeps its search field; the match mode below is set either way.
        if (s.field) {
            switch (*s.field) {
            case InputEditSettings::Field::Code: edit->setInputFieldIndex(svBM); break;
            case InputEditSettings::Field::Name: edit->setInputFieldIndex(svMC); break;
            case InputEditSettings::Field::Pinyin: edit->setInputFieldIndex(svPYM); break;
            case InputEditSettings::Field::Wubi: edit->setInputFieldIndex(svWBM); break;
            }
        }
        edit->setPPFX(s.matchAnywhere ? pvQHPP : pvXHPP);
        // With stopAfterDirection set, the record number and the clearing of unbacked text are
        // both skipped.
        if (s.stopAfterDirection)
            return;
        if (s.recordNumber)
            edit->QueryOption().RecordNumber = *s.recordNumber;
        // Text that no chosen row stands behind is not kept.
        if (edit->ResultValues.isEmpty())
            edit->clear();
    });
    TWardGrid::setDefaultPrintHandler([](TWardGrid &grid, const QString &title) {
        PrintGridEh(&grid, title, QString(), QString());
    });
    // The report-template menu previews its templates here.
    setTemplatePreviewHook([](int templateId) { PreviewPrintTemplate(templateId); });
    // The integrated report centre, opened by its menu entry.
    registerScreen<TFrmBB_FORM>(QStringLiteral("TFrmBB_FORM"));
}

} // namespace ward
