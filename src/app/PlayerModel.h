// PlayerModel: the availability of hints in the painting screen. Hints are unlimited: the count shows
// "∞", a hint is always available, and confirming one only reports it. The report goes through
// HintUsedReporter, which the composition root wires to analytics (a folder above this one).
#pragma once

#include <functional>
#include <string>

#include "app/Component.h"

namespace hp::app {

class PlayerModel : public BaseModel {
public:
    std::string ItemTipsCountDisplay() const { return "∞"; }
    bool IsEnoughItemTips() const { return true; }
    void UseItemTipsConfirm() const {
        if (HintUsedReporter) HintUsedReporter();
    }

    std::function<void()> HintUsedReporter;
};

}  // namespace hp::app
