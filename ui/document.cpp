#include "ui/document.h"

void TDocument::Edit(std::string_view what, std::string_view mergeKey,
                     const std::function<TDocChanges(TDayDocument&)>& change) {
    Core.Begin(View());
    const TDocChanges changed = change(Core);
    Send(changed | Core.Commit(what, View(), mergeKey));
}

void TDocument::Send(TDocChanges what) {
    const std::string& fault = Core.JournalFault();
    if (fault != FaultSaid) {
        FaultSaid = fault;
        if (!fault.empty()) emit JournalFailed(QString::fromStdString(fault));
    }
    if (what != 0) emit Changed(what);
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_document.cpp"
