// A window on the offscreen platform whose dialogs, pauses and clock are answered by the test.
#pragma once

#include "list_box.h"
#include "mainform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The worked order A/X, A/Y, B/X, C/Z, A/Z, B/Y with bib numbers unlike their line numbers:
// riders 10 Alice, 20 Bruno, 30 Chloé; horses 5 Xanthos, 7 Yéti, 9 Zorro.
inline const QByteArray WorkedFile = "10;Alice;5;Xanthos\r\n"
                                     "10;Alice;7;Y\xC3\xA9ti\r\n"
                                     "20;Bruno;5;Xanthos\r\n"
                                     "30;Chlo\xC3\xA9;9;Zorro\r\n"
                                     "10;Alice;9;Zorro\r\n"
                                     "20;Bruno;7;Y\xC3\xA9ti\r\n";

// Logs every change of enabled state of the watched widgets, in the order they happen.
class TEnabledLog : public QObject {
  public:
    explicit TEnabledLog(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            Log << w->objectName() + (w->isEnabled() ? "+" : "-");
        }
        return false;
    }
    QStringList Log;
};

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window and makes it active, as shortcuts need.
    void Show();
    QString WriteFile(const QString& name, const QByteArray& bytes);
    // Loads `bytes` through the Open action.
    void Load(const QByteArray& bytes);
    [[nodiscard]] std::vector<QString> Lines(const QListWidget* list) const;
    [[nodiscard]] std::vector<int> SelectedRows(const QListWidget* list) const;

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    QString NextOpen;
    QString NextSave;
    std::vector<TOpenRequest> OpenRequests;
    std::vector<TSaveRequest> SaveRequests;
    QStringList Errors;
    std::vector<int> Pauses;
    std::function<void()> OnPause;
    std::pair<QString, QString> Locale{".", ","};
};
