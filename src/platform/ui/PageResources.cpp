#include "platform/ui/PageResources.h"

#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/ui/Handle.h"

namespace hp::ui {

void PageResources::Register(std::string name, Builder builder) {
    HP_ASSERT(builder, "a page resource needs a builder");
    HP_ASSERT(!_builders.contains(name), "a page resource is registered once; give the second page its own name");
    _builders.emplace(std::move(name), std::move(builder));
}

bool PageResources::Has(std::string_view name) const { return _builders.find(name) != _builders.end(); }

async::Task<Node*> PageResources::Load(std::string name, Node& parent) const {
    const auto found = _builders.find(name);
    if (found == _builders.end()) throw PageResourceError("no page resource \"" + name + "\"");
    // Copied, so that the builder (and a coroutine lambda's captures) lives as long as this load.
    const Builder builder = found->second;
    const NodeHandle layer = parent.Handle();
    co_await async::NextFrame();
    Node* target = layer.Get();
    if (!target || target->IsDestroyed())
        throw PageResourceError("page resource \"" + name + "\" lost its parent before it was built");
    Node* page = co_await builder(*target);
    if (!page) throw PageResourceError("page resource \"" + name + "\" built no page");
    HP_ASSERT(page->Parent() == target, "a page resource builds its page as a child of the parent it is given");
    co_return page;
}

}  // namespace hp::ui
