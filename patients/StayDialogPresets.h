#pragma once
// The admission dialog used again for a patient already in the ward (a bed
// change, a resumed stay): it presets from the patient's own stay - his
// department, his fee class for the diagnosis rule, and his admission
// diagnosis when the dictionary knows it - rather than from whatever the
// admission screen last handed over.
#include <QtGlobal>

namespace ward {

class TfrmBQ_Szys;

// Sets the hand-over values of the dialog from the stay and presets its
// diagnosis box; call before the dialog is shown. A failing read is shown
// and leaves the dialog without presets.
void PresetAdmissionDialogFromStay(TfrmBQ_Szys &dialog, qint64 stay);

} // namespace ward
