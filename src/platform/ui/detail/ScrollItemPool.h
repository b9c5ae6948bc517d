// ScrollItemPool: the item templates of a recycling list or grid and the items ready for reuse. A
// template is a builder by name; an item is built once, lives under the list's content, and on
// recycling is deactivated and kept for the next request of the same template. Owned by its list; main
// thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Handle.h"

namespace hp::ui::detail {

class ScrollItemPool {
public:
    using Builder = std::function<std::unique_ptr<Node>()>;

    void RegisterTemplate(std::string name, Builder build);

    // An item of the template, active, as the last child of `content`: a recycled one when there is one.
    Node& Take(std::string_view name, Node& content);
    // Deactivates an item taken from this pool and keeps it for reuse.
    void Give(Node& item);

    // Items built so far: what recycling keeps small.
    int BuiltCount() const { return _built; }

private:
    struct Template {
        Builder build;
        std::vector<NodeHandle> idle;
    };

    std::map<std::string, Template, std::less<>> _templates;
    std::map<const Node*, std::string> _templateOf;
    int _built = 0;
};

}  // namespace hp::ui::detail
