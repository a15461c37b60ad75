#pragma once
// Position, rotation and scale of one scene object, local to its parent, with the world
// values derived on demand and cached until something above them moves.
#include <cstdint>
#include <vector>

#include "platform/math/Float4.h"
#include "platform/math/Math.h"
#include "platform/memory/BlockPool.h"
#include "platform/scene/Ref.h"

namespace ca {

class Object;

class Transform {
public:
    // The children list lives in the block pool, like the object it belongs to.
    using ChildList = std::vector<Object*, PoolAllocator<Object*>>;

    explicit Transform(Object* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEuler() const { return ToEuler(localRotation_); }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        MarkDirty(false);
    }
    void SetLocalRotation(Quat q);
    void SetLocalEuler(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const {
        if (!dirty_) return Vec3(world_[3]);
        // Unparented, the world matrix's translation is the local position plus zero; so it
        // is under a parent exactly at the identity, for a finite position (see identity_).
        if (!parentTransform_) return localPosition_ + Vec3(0.0f);
        if (!parentTransform_->dirty_ && parentTransform_->identity_) {
            const Float4 t{localPosition_.x, localPosition_.y, localPosition_.z, 0.0f};
            if (AllFinite(t)) return localPosition_ + Vec3(0.0f);
        }
        return RefreshedPosition();
    }
    Quat Rotation() const {
        if (rotationDirty_) RefreshRotation();
        return worldRotation_;
    }
    Vec3 Euler() const { return ToEuler(Rotation()); }
    Vec3 LossyScale() const {
        Vec3 s = localScale_;
        for (const Transform* p = parentTransform_; p; p = p->parentTransform_) s *= p->localScale_;
        return s;
    }
    void SetPosition(Vec3 p) {
        // Unparented, the local position is the world one. Under a parent exactly at the
        // identity (the pool of bullets in flight) it is the world one plus zero, as
        // InverseTransformPoint gives it for a finite point.
        const Transform* pt = parentTransform_;
        if (!pt) return SetLocalPosition(p);
        if (!pt->dirty_ && pt->identity_) {
            const Float4 w{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, 0.0f};
            if (AllFinite(w)) return SetLocalPosition(Vec3(w[0], w[1], w[2]));
        }
        SetLocalPosition(pt->InverseTransformPoint(p));
    }
    void SetRotation(Quat q);
    // SetRotation(q[i]) for each of the n (at most four) transforms, in turn. The
    // quaternions of unparented ones are normalised side by side.
    static void SetRotations(Transform* const t[], const Quat q[], int n);
    void SetEuler(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 Forward() const { return ca::Forward(Rotation()); }
    Vec3 Right() const { return ca::Right(Rotation()); }
    Vec3 Up() const { return ca::Up(Rotation()); }
    const Mat4& WorldMatrix() const {
        if (dirty_) Refresh();
        return world_;
    }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Parent and children. Attaching and detaching keep the world position by default.
    Ref<Object> Parent() const;
    void SetParent(Ref<Object> parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Ref<Object> Child(int i) const;

    // Engine internals: the raw tree, valid within the frame only.
    Object* ParentObject() const { return parent_; }
    const ChildList& ChildObjects() const { return children_; }
    void DetachForDestroy();

private:
    // The world matrix and the world rotation are cached apart: a move leaves the rotations
    // of the subtree as they are.
    void MarkDirty(bool rotation) {
        // Whatever is dirty here is dirty in the whole subtree already.
        if (dirty_ && (rotationDirty_ || !rotation)) return;
        MarkSubtreeDirty(rotation);
    }
    void MarkSubtreeDirty(bool rotation);
    void Refresh() const;
    void RefreshRotation() const;
    Vec3 RefreshedPosition() const;
    Vec3 LocalsPoint(Vec3 local) const;  // TransformPoint of a moved object that is its own world
    Vec3 MatrixPoint(Vec3 local) const;  // TransformPoint through the world matrix
    bool UnitRotationAndScale() const;
    // Whether the world pose is exactly the identity (see identity_), refreshed if need be.
    bool IsIdentity() const {
        if (dirty_) Refresh();
        return identity_;
    }
    bool ParentIsIdentity() const;
    // glm::inverse of the world rotation, kept with it: a child placed in world terms needs it.
    Quat InverseRotation() const {
        if (rotationDirty_) RefreshRotation();
        return inverseRotation_;
    }

    Object* owner_;
    Object* parent_ = nullptr;
    const Transform* parentTransform_ = nullptr;  // parent_'s, for what is read inline
    ChildList children_;
    Vec3 localPosition_{0};
    Quat localRotation_ = Identity();
    Vec3 localScale_{1};
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;
    // Every child is dirty in both respects (so is everything below them).
    mutable bool childrenDirty_ = true;
    mutable Mat4 world_{1};
    // The axes of world_ (its first three columns) still hold while the local rotation and
    // scale, the signs of the local position and the parent's matrix stay as they were then.
    mutable bool axesValid_ = false;
    mutable uint8_t axesSigns_ = 0;
    mutable uint32_t axesParentVersion_ = 0;
    mutable uint32_t version_ = 1;  // counts the refreshes of world_, for the children's axes
    // While world_ is fresh: its axes are those of the identity, bit for bit.
    mutable bool axesIdentity_ = false;
    // While world_ is fresh: world_ is the identity bit for bit, the inverse world rotation
    // is exactly (-0, -0, -0, 1) and the lossy scale exactly one. Children of such an object
    // (the bullets of a pool) are placed in world terms without any product: for finite
    // values the products only add zeros.
    mutable bool identity_ = false;
    mutable Quat worldRotation_ = Identity();
    mutable Quat inverseRotation_ = Identity();
};

}  // namespace ca
