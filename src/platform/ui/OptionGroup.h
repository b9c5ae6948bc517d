// OptionGroup: a set of options of which exactly one is selected, like radio buttons — the highlight
// patterns of the settings dialog. Each option is a node that the group makes a Button of; its marker
// (a selection frame, any node) is active only while the option is selected. A tap selects its option
// and tells the listener with the option's index; Select chooses one from code. Owned by its node (the
// options' container, usually); main thread only.
//
//   auto& patterns = container.AddComponent<ui::OptionGroup>();
//   for (...) patterns.AddOption(option, option.Find("Selected"));
//   patterns.SetOnSelected([&](int index) { OnSwitchHighlight(index); });
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"

namespace hp::ui {

class OptionGroup : public Component {
public:
    explicit OptionGroup(Node& node) : Component(node) {}

    // Adds `option` at the next index (answered) and gives it a Button if it has none; `marker` may be null.
    int AddOption(Node& option, Node* marker = nullptr);
    int OptionCount() const { return static_cast<int>(_options.size()); }
    Node* Option(int index) const;

    // -1 before anything was selected.
    int Selected() const { return _selected; }
    // Marks option `index` selected and the others not; an index out of range selects none. With
    // `notify`, the listener hears of it even when the selection did not change.
    void Select(int index, bool notify = false);
    void SetOnSelected(std::function<void(int)> listener) { _onSelected = std::move(listener); }

private:
    struct Entry {
        NodeHandle option;
        NodeHandle marker;
    };

    std::vector<Entry> _options;
    int _selected = -1;
    std::function<void(int)> _onSelected;
};

}  // namespace hp::ui
