/*
 * Two visitors handed to a component's describe do the work: one gathers field views so that
 * values can be copied pairwise, the other rewrites references in place.
 */
#include "engine/reflect/FieldCopy.h"

#include <algorithm>

namespace engine {

namespace {
class Collector final : public Fields {
public:
    std::vector<FieldRef> refs;

protected:
    void visit(std::string_view, const FieldRef& ref) override { refs.push_back(ref); }
};

class Remapper final : public Fields {
public:
    explicit Remapper(const RemapTable& t) : table_(t) {}

    // List elements and struct members come back through here, so a reference in a struct in a
    // list is reached too.
    void remap(const FieldRef& ref) {
        switch (ref.kind) {
        case FieldKind::Ref: {
            HandleTarget* target = ref.asRef().target();
            if (!target) return;
            auto it =
                std::find_if(table_.begin(), table_.end(), [&](const auto& e) { return e.first == target; });
            // A target that is not in the table stays as it is, so references to things outside
            // the copied set survive.
            if (it != table_.end()) ref.asRef().setTarget(it->second);
            return;
        }
        case FieldKind::List: {
            size_t n = ref.listSize(ref.ptr);
            for (size_t i = 0; i < n; ++i)
                remap(ref.listAt(ref.ptr, i));
            return;
        }
        case FieldKind::Struct:
            ref.describeStruct(ref.ptr, *this);
            return;
        default:
            return;
        }
    }

protected:
    void visit(std::string_view, const FieldRef& ref) override { remap(ref); }

private:
    const RemapTable& table_;
};
} // namespace

void FieldCopy::copyFields(Component& from, Component& to) {
    Collector a, b;
    from.describe(a);
    to.describe(b);
    // Fields pair up by position, not by name, so both describe calls must list them in the same
    // order.
    size_t n = std::min(a.refs.size(), b.refs.size());
    for (size_t i = 0; i < n; ++i)
        if (a.refs[i].kind == b.refs[i].kind) a.refs[i].copy(b.refs[i].ptr, a.refs[i].ptr);
}

void FieldCopy::remapReferences(Component& c, const RemapTable& table) {
    Remapper r(table);
    c.describe(r);
}

} // namespace engine
