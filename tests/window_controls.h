// The window under test and its controls, found as a user finds them: by the object name each
// control carries ("lblCost", "actRun"), never through the window's members.
#pragma once

#include "ui/mainform.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

// GoogleTest shows a QString that differs by its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class TWindowControls {
  protected:
    // The control of that name and type; a test that names a control the window lacks stops.
    template <typename T> [[nodiscard]] T* Find(const char* name) const {
        T* control = Form->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            ADD_FAILURE() << "the window has no " << T::staticMetaObject.className() << " named "
                          << name;
            std::abort();
        }
        return control;
    }
    [[nodiscard]] QAction* Action(const char* name) const { return Find<QAction>(name); }
    [[nodiscard]] QToolButton* Button(const char* name) const { return Find<QToolButton>(name); }
    [[nodiscard]] QLabel* Label(const char* name) const { return Find<QLabel>(name); }
    [[nodiscard]] QListWidget* List(const char* name) const { return Find<QListWidget>(name); }
    [[nodiscard]] QSpinBox* Spin(const char* name) const { return Find<QSpinBox>(name); }
    // The text a label shows.
    [[nodiscard]] QString Text(const char* label) const { return Label(label)->text(); }

    std::unique_ptr<TMainForm> Form;
};
