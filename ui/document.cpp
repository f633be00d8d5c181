#include "ui/document.h"

void TDocument::Edit(std::string_view what, std::string_view mergeKey,
                     const std::function<TDocChanges(TDayDocument&)>& change) {
    Core.Begin(View());
    const TDocChanges changed = change(Core);
    Send(changed | Core.Commit(what, View(), mergeKey));
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_document.cpp"
