#pragma once
// The property panels of document objects: a widget built by an object's
// CreateAutomationUI; with recording set, SendCommand turns the object's
// settings into a named command for the workspace's script.

#include "document/Scriptable.h"

#include <QWidget>

#include <cstdint>

namespace Zelvo {
namespace Document {

// Base of the property panels. With recording set, SendCommand turns the
// object's settings into a named command.
class BaseAutomationUI : public QWidget {
    Q_OBJECT

public:
    explicit BaseAutomationUI(QWidget* parent = nullptr);

    std::uint8_t recording = 0;

signals:
    void WriteCommand(const char* command, Zelvo::Document::WorkSpace* workspace,
                      Zelvo::SettingsGroupRO* group = nullptr);

public slots:
    void SendCommand(const Zelvo::Document::Scriptable* object, const char* command,
                     Zelvo::Document::WorkSpace* workspace);
};

} // namespace Document
} // namespace Zelvo
