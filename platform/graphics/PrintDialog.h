#pragma once
// TPrintDialog: asks for the printer. Execute() is true when the user confirms; the chosen
// printer and settings are then the printer object's current ones.

namespace platform {

class TPrintDialog {
public:
    virtual ~TPrintDialog() = default;
    virtual bool Execute() = 0;
};

} // namespace platform
