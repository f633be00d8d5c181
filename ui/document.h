// The window's document: the Qt-free TDayDocument (ui/day_document.h) with one signal that says
// what each change changed. Pages read it through Get() whenever they show something, and
// follow Changed; they change it only through Apply (a change made now) or Edit (a user's edit
// of its own, one step of the history).
#pragma once

#include "ui/day_document.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

class TDocument : public QObject {
    Q_OBJECT
  public:
    // A document of one empty class with the defaults.
    TDocument(const TClassDefaults& defaults, QObject* parent) : QObject(parent), Core(defaults) {}

    [[nodiscard]] const TDayDocument& Get() const { return Core; }

    // What the window shows with the state now, kept with each step of the history; the window
    // gives it once it is built.
    void SetViewSource(std::function<TStepView()> source) { ViewSource = std::move(source); }

    // Runs a change of the core, then says what it changed (nothing when nothing did).
    template <typename... TParams, typename... TArgs>
    void Apply(TDocChanges (TDayDocument::*change)(TParams...), TArgs&&... args) {
        Send((Core.*change)(std::forward<TArgs>(args)...));
    }
    // The start of an edit that spans an operation; Commit ends it as one step.
    void Begin() { Core.Begin(View()); }
    void Commit(std::string_view what, std::string_view mergeKey = {}) {
        Send(Core.Commit(what, View(), mergeKey));
    }
    // The journal of the day's file (TDayDocument::KeepJournal, DropJournal).
    void KeepJournal(TJournalOrigin origin) {
        Core.KeepJournal(std::move(origin));
        Send(0);
    }
    void DropJournal() {
        Core.DropJournal();
        Send(0);
    }
    // One edit, one step of the history, one signal: `change` changes the core.
    void Edit(std::string_view what, std::string_view mergeKey,
              const std::function<TDocChanges(TDayDocument&)>& change);

  signals:
    void Changed(TDocChanges what);
    // The journal of the day's file could not be written (or removed): why. Said once, until a
    // record is written again.
    void JournalFailed(const QString& why);

  private:
    [[nodiscard]] TStepView View() const { return ViewSource ? ViewSource() : Core.View(); }
    // The journal is written by the change itself, before anything shows it.
    void Send(TDocChanges what);

    TDayDocument Core;
    std::function<TStepView()> ViewSource;
    std::string FaultSaid;
};
