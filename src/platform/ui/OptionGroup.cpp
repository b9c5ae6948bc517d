#include "platform/ui/OptionGroup.h"

#include "platform/ui/Button.h"
#include "platform/ui/Node.h"

namespace hp::ui {

int OptionGroup::AddOption(Node& option, Node* marker) {
    const int index = OptionCount();
    _options.push_back({option.Handle(), NodeHandle(marker)});
    if (marker) marker->SetActive(index == _selected);
    Button* button = option.GetComponent<Button>();
    if (!button) button = &option.AddComponent<Button>();
    // The option may outlive the group (moved elsewhere), so the listener checks that the group lives.
    button->AddOnClick([group = Handle<OptionGroup>(*this), index] {
        if (OptionGroup* alive = group.Get()) alive->Select(index, true);
    });
    return index;
}

Node* OptionGroup::Option(int index) const {
    if (index < 0 || index >= OptionCount()) return nullptr;
    return _options[index].option.Get();
}

void OptionGroup::Select(int index, bool notify) {
    _selected = index >= 0 && index < OptionCount() ? index : -1;
    for (int i = 0; i < OptionCount(); ++i)
        if (Node* marker = _options[i].marker.Get()) marker->SetActive(i == _selected);
    if (notify && _onSelected) _onSelected(_selected);
}

}  // namespace hp::ui
