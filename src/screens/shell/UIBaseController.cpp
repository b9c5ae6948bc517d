#include "screens/shell/UIBaseController.h"

#include "platform/ui/Node.h"

namespace hp::screens {

UIBaseController::UIBaseController(ui::Node& node, bool startHidden) : Component(node) {
    if (startHidden) node.SetActive(false);
}

async::Task<void> UIBaseController::Show(Callbacks /*callback*/) {
    GetNode().SetActive(true);
    co_return;
}

async::Task<void> UIBaseController::Show(std::int32_t /*type*/) {
    GetNode().SetActive(true);
    co_return;
}

async::Task<void> UIBaseController::Hide(std::function<void()> /*callback*/) {
    GetNode().SetActive(false);
    co_return;
}

async::Task<void> UIBaseController::Hide(std::int32_t /*type*/) {
    GetNode().SetActive(false);
    co_return;
}

}  // namespace hp::screens
