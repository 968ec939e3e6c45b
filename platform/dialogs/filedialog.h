#pragma once
#include <QString>
#include <functional>
#include <optional>

// The platform's open and save dialogs. A dialog keeps its settings between runs; Execute()
// runs it modally and, when the user chose a file, leaves the chosen full path in FileName.
class TFileDialog
{
public:
    enum class Mode { Open, Save };

    explicit TFileDialog(Mode mode) : m_mode(mode) {}

    // "Description|pattern", one entry.
    QString Filter;
    // "*.txe": the suffix added to a name typed without one.
    QString DefaultExt;
    // Empty: the system's own title for the kind of dialog.
    QString Title;
    // The proposed or last chosen name; a bare name is offered in the dialog's current folder.
    QString FileName;

    bool Execute();
    Mode mode() const { return m_mode; }

    // The name filter and suffix in Qt's terms.
    QString nameFilter() const;
    QString defaultSuffix() const;

    // A test stands in for the user: the hook gets the dialog before it would open and answers
    // the chosen path, or nothing for Cancel. An empty hook restores the real dialog.
    using Hook = std::function<std::optional<QString>(const TFileDialog&)>;
    static void setHook(Hook hook);

private:
    Mode m_mode;
};
