#include "platform/ui/detail/ScrollItemPool.h"

#include "platform/Assert.h"
#include "platform/ui/Node.h"

namespace hp::ui::detail {

void ScrollItemPool::RegisterTemplate(std::string name, Builder build) {
    HP_ASSERT(build, "give the template a builder that makes its node");
    _templates[std::move(name)].build = std::move(build);
}

Node& ScrollItemPool::Take(std::string_view name, Node& content) {
    auto found = _templates.find(name);
    HP_ASSERT(found != _templates.end(), "register the item template with RegisterTemplate before asking for it");
    auto& idle = found->second.idle;
    while (!idle.empty()) {
        Node* item = idle.back().Get();
        idle.pop_back();
        if (!item || item->IsDestroyed()) continue;
        if (item->Parent() != &content) item->SetParent(content);
        item->SetActive(true);
        return *item;
    }
    auto built = found->second.build();
    HP_ASSERT(built != nullptr, "a template's builder must return a node");
    Node& item = content.AddChild(std::move(built));
    _templateOf[&item] = found->first;
    ++_built;
    return item;
}

void ScrollItemPool::Give(Node& item) {
    auto found = _templateOf.find(&item);
    HP_ASSERT(found != _templateOf.end(), "give back only items that the list's NewItem made");
    item.SetActive(false);
    _templates.find(found->second)->second.idle.push_back(item.Handle());
}

}  // namespace hp::ui::detail
