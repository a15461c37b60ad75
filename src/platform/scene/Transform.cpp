#include "platform/scene/Transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/Float4.h"
#include "platform/scene/Object.h"

namespace ca {

namespace {

// The translation column of the local matrix: p + 0 per component, as the identity's zeros
// leave it.
Float4 TranslationColumn(Vec3 p) {
    return Float4{p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, 1.0f};
}

// Where a world point lies under a parent exactly at the identity: the products of undoing
// the parent's pose only add zeros to a finite point, which leaves the point plus zero.
bool PlacedUnderIdentity(Vec3 world, Vec3& local) {
    const Float4 w{world.x + 0.0f, world.y + 0.0f, world.z + 0.0f, 0.0f};
    if (!AllFinite(w)) return false;
    local = Vec3(w[0], w[1], w[2]);
    return true;
}

// glm::normalize(q), the same sums and products, worked on the two halves in which a
// quaternion arrives (x y and z w, each in a register of its own). glm's own code puts the
// halves in memory and reads them back whole, which has to wait for both stores to land:
// at every turn of every stickman.
typedef float Float2 __attribute__((vector_size(8)));
static_assert(offsetof(Quat, y) == 4 && offsetof(Quat, z) == 8 && offsetof(Quat, w) == 12);
Quat Normalized(Quat q) {
    Float2 xy, zw;
    std::memcpy(&xy, &q.x, sizeof xy);
    std::memcpy(&zw, &q.z, sizeof zw);
    const Float2 xy2 = xy * xy, zw2 = zw * zw;
    // glm's dot of two quaternions: (w w + x x) + (y y + z z).
    const float length = std::sqrt((zw2[1] + xy2[0]) + (xy2[1] + zw2[0]));
    if (length <= 0.0f) return Identity();
    const float inverse = 1.0f / length;
    const Float2 by{inverse, inverse};
    xy *= by;
    zw *= by;
    Quat n;
    std::memcpy(&n.x, &xy, sizeof xy);
    std::memcpy(&n.z, &zw, sizeof zw);
    return n;
}

// The identity matrix's columns, with +0 everywhere off the diagonal.
const Float4 kIdentity[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Which components of that column are negative. The other columns of the local matrix
// depend on the position through these signs alone: it comes into them only multiplied by
// zero.
uint8_t SignsOf(Float4 t) {
    return uint8_t((t[0] < 0) | (t[1] < 0) << 1 | (t[2] < 0) << 2);
}

// translate(p) * mat4_cast(q) * scale(s), the game's local matrix, bit for bit as glm's
// generic products make it (for finite values), without building T and S or multiplying
// by their ones. The products by zero stay: they decide the signs of zero entries, which
// show in positions read back.
void ComposeTRS(Float4 t, Quat q, Vec3 s, Float4 m[4]) {
    const glm::mat3 r = glm::mat3_cast(q);
    const Float4 e[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // Columns of T * R. A rotation column's w is zero, so the translation comes in as t * 0;
    // the last column is t itself.
    const Float4 tz = t * Splat(0.0f);
    const Float4 tr[4] = {
        ((e[0] * Splat(r[0].x) + e[1] * Splat(r[0].y)) + e[2] * Splat(r[0].z)) + tz,
        ((e[0] * Splat(r[1].x) + e[1] * Splat(r[1].y)) + e[2] * Splat(r[1].z)) + tz,
        ((e[0] * Splat(r[2].x) + e[1] * Splat(r[2].y)) + e[2] * Splat(r[2].z)) + tz, t};
    // (T * R) * S, whose last column is t again.
    m[0] = Times(tr, e[0] * Splat(s.x));
    m[1] = Times(tr, e[1] * Splat(s.y));
    m[2] = Times(tr, e[2] * Splat(s.z));
    m[3] = t;
}

}  // namespace

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = Normalized(q);
    axesValid_ = false;
    MarkDirty(true);
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    axesValid_ = false;
    MarkDirty(false);
}

void Transform::MarkSubtreeDirty(bool rotation) {
    dirty_ = true;
    rotationDirty_ = rotationDirty_ || rotation;
    // Children nobody has read since the last pass need no visit: a held weapon would
    // otherwise be touched at every step of the man who holds it.
    if (childrenDirty_) return;
    for (Object* c : children_) c->transform.MarkDirty(rotation);
    childrenDirty_ = rotation;
}

void Transform::Refresh() const {
    const Float4 t = TranslationColumn(localPosition_);
    const uint8_t signs = SignsOf(t);
    Float4 p[4];
    uint32_t parentVersion = 0;
    if (parent_) {
        const Transform& pt = parent_->transform;
        pt.childrenDirty_ = false;
        LoadColumns(pt.WorldMatrix(), p);
        parentVersion = pt.version_;
    }
    Float4 world[4];
    if (axesValid_ && signs == axesSigns_ && parentVersion == axesParentVersion_) {
        // Only moved: the axes are those worked out before, and the translation is the one
        // column to redo (a bullet in flight).
        LoadColumns(world_, world);
        world[3] = parent_ ? Times(p, t) : t;
    } else {
        Float4 local[4];
        ComposeTRS(t, localRotation_, localScale_, local);
        for (int j = 0; j < 4; ++j) world[j] = parent_ ? Times(p, local[j]) : local[j];
        axesIdentity_ = SameBits(world[0], kIdentity[0]) && SameBits(world[1], kIdentity[1]) &&
                        SameBits(world[2], kIdentity[2]);
        axesValid_ = true;
        axesSigns_ = signs;
        axesParentVersion_ = parentVersion;
    }
    StoreColumns(world, world_);
    ++version_;
    dirty_ = false;
    identity_ = axesIdentity_ && SameBits(world[3], kIdentity[3]) && UnitRotationAndScale();
}

bool Transform::UnitRotationAndScale() const {
    const Quat q = InverseRotation();
    const Float4 inverse{q.x, q.y, q.z, q.w};
    return SameBits(inverse, Float4{-0.0f, -0.0f, -0.0f, 1.0f}) && LossyScale() == Vec3(1);
}

bool Transform::ParentIsIdentity() const {
    return parentTransform_ && parentTransform_->IsIdentity();
}

Vec3 Transform::RefreshedPosition() const {
    Refresh();
    return Vec3(world_[3]);
}

void Transform::RefreshRotation() const {
    if (parent_) parent_->transform.childrenDirty_ = false;
    worldRotation_ =
        parent_ ? glm::normalize(parent_->transform.Rotation() * localRotation_) : localRotation_;
    inverseRotation_ = glm::inverse(worldRotation_);
    rotationDirty_ = false;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // A moved object that is its own world (no parent, or one exactly at the identity) gives
    // points straight from its locals, without composing the matrix. Column j of the matrix
    // is rotation column j times scale j plus zeros, and the glm product (m0 x + m1 y) +
    // (m2 z + t) is the same with or without those zeros, and without the terms of the
    // point's zero coordinates: the right-hand sum is nonzero or +0, as t is, so a zero's
    // sign shows nowhere. That holds while every column, t and the point are finite.
    if (!dirty_ || (parentTransform_ && !ParentIsIdentity())) return MatrixPoint(local);
    // Most often the object stands upright (turned about y alone: x and z of its rotation
    // are zero) and the point is on its vertical axis, as a collider's centre is. Then only
    // the y column counts, and it is exactly (0, 1, 0) times the scale: the point is t with
    // the scaled height added. A rotation and a scale of bounded size keep the columns
    // finite.
    const Quat& q = localRotation_;
    const Vec3& s = localScale_;
    const Float4 t = TranslationColumn(localPosition_);
    if (All(Within(Float4{q.x, q.z, local.x, local.z}, Splat(0.0f)) &
            Within(Float4{q.y, q.w, s.x, s.y}, Float4{1.5f, 1.5f, 1e37f, 1e37f}) &
            Within(Float4{s.z, local.y, t[0], t[1]}, Float4{1e37f, FLT_MAX, FLT_MAX, FLT_MAX}) &
            Within(Float4{t[2], 0.0f, 0.0f, 0.0f}, Splat(FLT_MAX))))
        return Vec3(t[0], s.y * local.y + t[1], t[2]);
    return LocalsPoint(local);
}

Vec3 Transform::LocalsPoint(Vec3 local) const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Float4 m0 = Float4{r[0].x, r[0].y, r[0].z, 0.0f} * Splat(localScale_.x);
    const Float4 m1 = Float4{r[1].x, r[1].y, r[1].z, 0.0f} * Splat(localScale_.y);
    const Float4 m2 = Float4{r[2].x, r[2].y, r[2].z, 0.0f} * Splat(localScale_.z);
    const Float4 t = TranslationColumn(localPosition_);
    const Float4 c{local.x, local.y, local.z, 0.0f};
    if (!AllFinite((m0 - m0) + (m1 - m1) + (m2 - m2) + (t - t) + (c - c)))
        return MatrixPoint(local);
    const Float4 w = (m0 * Splat(c[0]) + m1 * Splat(c[1])) + (m2 * Splat(c[2]) + t);
    return Vec3(w[0], w[1], w[2]);
}

Vec3 Transform::MatrixPoint(Vec3 local) const {
    return Vec3(WorldMatrix() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 placed;
    if (IsIdentity() && PlacedUnderIdentity(world, placed)) return placed;
    // Rotation and scale undone separately: cheaper than a 4x4 inverse, and exact for the
    // unskewed hierarchies the game builds.
    Vec3 s = LossyScale();
    Vec3 local = InverseRotation() * (world - Position());
    // The three divisions as one; a zero scale gives 0, whatever the point.
    const Float4 q = Float4{local.x, local.y, local.z, 0.0f} /
                     Float4{s.x != 0 ? s.x : 1, s.y != 0 ? s.y : 1, s.z != 0 ? s.z : 1, 1};
    return Vec3(s.x != 0 ? q[0] : 0, s.y != 0 ? q[1] : 0, s.z != 0 ? q[2] : 0);
}

void Transform::SetRotation(Quat q) {
    if (parent_) {
        SetLocalRotation(parent_->transform.InverseRotation() * q);
    } else {
        SetLocalRotation(q);
    }
}
void Transform::SetRotations(Transform* const t[], const Quat q[], int n) {
    // Normalized on four lanes (the ones past n repeat the first): per lane the same
    // squares, sums, root, division and products, so the very bits it gives.
    auto at = [&](int i) -> const Quat& { return q[i < n ? i : 0]; };
    const Float4 x{at(0).x, at(1).x, at(2).x, at(3).x};
    const Float4 y{at(0).y, at(1).y, at(2).y, at(3).y};
    const Float4 z{at(0).z, at(1).z, at(2).z, at(3).z};
    const Float4 w{at(0).w, at(1).w, at(2).w, at(3).w};
    const Float4 length = Sqrt((w * w + x * x) + (y * y + z * z));
    const Mask4 some = (length > Splat(0.0f)) | (length != length);  // else the identity
    const Float4 inverse = Splat(1.0f) / length;
    auto keep = [&](Float4 v) { return (Float4)((Mask4)v & some); };  // +0 where none
    const Float4 nx = keep(x * inverse), ny = keep(y * inverse), nz = keep(z * inverse);
    const Float4 nw = (Float4)(((Mask4)(w * inverse) & some) | ((Mask4)Splat(1.0f) & ~some));
    Quat unit[4];
    for (int i = 0; i < 4; ++i) unit[i] = Quat(nw[i], nx[i], ny[i], nz[i]);
    for (int i = 0; i < n; ++i) {
        Transform& ti = *t[i];
        if (ti.parent_) {
            ti.SetRotation(q[i]);
        } else {
            ti.localRotation_ = unit[i];
            ti.axesValid_ = false;
            ti.MarkDirty(true);
        }
    }
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Ref<Object> Transform::Parent() const {
    return parent_ ? parent_->Self() : Ref<Object>();
}
Ref<Object> Transform::Child(int i) const {
    if (i < 0 || i >= ChildCount()) return {};
    return children_[i]->Self();
}

void Transform::SetParent(Ref<Object> parentRef, bool keepWorld) {
    Object* parent = parentRef.Get();
    if (parent == parent_) return;
    // Refuse cycles: a parent may not be this object or one of its descendants.
    for (Object* p = parent; p; p = p->transform.parent_)
        if (p == owner_) return;
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent_) {
        auto& sib = parent_->transform.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
    }
    parent_ = parent;
    parentTransform_ = parent_ ? &parent_->transform : nullptr;
    axesValid_ = false;
    if (parent_) parent_->transform.children_.push_back(owner_);
    dirty_ = rotationDirty_ = false;
    MarkDirty(true);
    if (keepWorld) {
        Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3(1);
        localScale_ = scale / ps;
        SetPosition(pos);
        SetRotation(rot);
    }
    owner_->ParentChanged();
}

void Transform::DetachForDestroy() {
    if (parent_) {
        auto& sib = parent_->transform.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
        parent_ = nullptr;
        parentTransform_ = nullptr;
        axesValid_ = false;
    }
}

}  // namespace ca
