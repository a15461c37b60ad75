#include "platform/navigation/Navigation.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavFloor.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/scene/Scene.h"

namespace ca {

static_assert(std::is_same_v<dtPolyRef, unsigned>, "Detour built with 64-bit polygon refs");

namespace {

// Longest crowd step: a slow frame (or a fast time scale) is walked in several steps so
// steering and braking stay smooth.
constexpr float kMaxStep = 1.0f / 30;
constexpr int kMaxSteps = 16;
// A destination that moves less than this keeps its path (so setting it every step is free).
constexpr float kReplanDistance = 0.01f;
// Arrival: the crowd itself drops path corners closer than this.
constexpr float kArriveDistance = 0.01f;
// Slowest rate (1/s) at which the last centimetres to a stop are closed.
constexpr float kTailRate = 5.0f;
// Below this speed an agent keeps its heading instead of facing jitter.
constexpr float kTurnMinSpeed = 0.05f;
// Moves of the object larger than this, made by anyone else, are teleports.
constexpr float kTeleportDistance = 1e-3f;
constexpr int kMinCrowd = 64;
// The crowd sizes its neighbour grid by the largest radius, which must not be 0.
constexpr float kMinRadius = 0.1f;
// Path following that every agent always has; obstacle avoidance is added when it helps.
constexpr unsigned char kSteering =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
constexpr int kQueryNodes = 2048;

Vec3 ToVec(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// What the crowd is told about an agent; values out of range in data are clamped.
dtCrowdAgentParams Params(const NavAgent& a, float maxSpeed, unsigned char flags) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.0f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(maxSpeed, 0.0f);
    // How far it looks for others to avoid, and how far ahead it straightens its path.
    p.collisionQueryRange = std::max(p.radius, 0.05f) * 12;
    p.pathOptimizationRange = std::max(p.radius, 0.05f) * 30;
    p.updateFlags = flags;
    return p;
}

}  // namespace

void Navigation::CrowdFree::operator()(dtCrowd* c) const {
    dtFreeCrowd(c);
}
void Navigation::QueryFree::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}

Navigation::Navigation() : filter_(std::make_unique<dtQueryFilter>()) {}
Navigation::~Navigation() {
    Clear();
}

void Navigation::Add(NavAgent& a) {
    if (a.state_.nav == this) return;
    agents_.push_back(&a);
    a.state_.nav = this;
}

void Navigation::Remove(NavAgent& a) {
    if (a.state_.nav != this) return;
    if (a.state_.crowdIndex >= 0) Leave(a);
    std::erase(agents_, &a);
    a.state_.nav = nullptr;
}

void Navigation::Clear() {
    for (NavAgent* a : agents_) {
        a->state_.nav = nullptr;
        a->state_.crowdIndex = -1;
    }
    agents_.clear();
    DropMesh();
    error_.clear();
}

void Navigation::DropMesh() {
    for (NavAgent* a : agents_) a->state_.crowdIndex = -1;
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    floors_.clear();
    crowdCapacity_ = crowdSize_ = 0;
}

void Navigation::Bake(Scene& scene) {
    DropMesh();
    std::vector<NavBox> floors, obstacles;
    scene.ForEach<NavFloor>([&](NavFloor& f) {
        if (f.GetObject().Active()) floors.push_back({f.GetTransform().WorldMatrix(), f.size});
    });
    scene.ForEach<NavObstacle>([&](NavObstacle& o) {
        if (o.GetObject().Active()) obstacles.push_back({o.GetTransform().WorldMatrix(), o.size});
    });
    // One mesh serves every agent, so it keeps the largest one clear of the walls.
    NavMeshBuilder::Settings s = settings;
    if (!agents_.empty()) {
        s.agentRadius = s.agentHeight = 0;
        for (NavAgent* a : agents_) {
            s.agentRadius = std::max(s.agentRadius, a->radius);
            s.agentHeight = std::max(s.agentHeight, a->height);
        }
    }
    if (floors.empty()) {
        error_ = "no walkable floor";
        return;
    }
    mesh_ = NavMeshBuilder::Build(floors, obstacles, s, error_);
    if (!mesh_) return;
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        error_ = "out of memory for the path query";
        DropMesh();
        return;
    }
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh_).getTile(0);
    meshLo_ = ToVec(tile->header->bmin);
    meshHi_ = ToVec(tile->header->bmax);
    for (const NavBox& f : floors) {
        if (std::abs(glm::determinant(f.world)) < 1e-12f) continue;
        floors_.push_back({glm::inverse(f.world), glm::abs(f.size) * 0.5f});
    }
    MakeCrowd(std::max(kMinCrowd, int(agents_.size()) * 2), std::max(s.agentRadius, kMinRadius));
}

void Navigation::MakeCrowd(int capacity, float radius) {
    // Agents that were walking rejoin the new crowd where they stand.
    std::vector<NavAgent*> walking;
    for (NavAgent* a : agents_)
        if (a->state_.crowdIndex >= 0) walking.push_back(a), a->state_.crowdIndex = -1;
    crowd_.reset(dtAllocCrowd());
    crowdSize_ = 0;
    if (!crowd_ || !crowd_->init(capacity, radius, mesh_.get())) {
        crowd_.reset();
        crowdCapacity_ = 0;
        error_ = "out of memory for the crowd";
        return;
    }
    crowdCapacity_ = capacity;
    crowdRadius_ = radius;
    // Medium sampling rather than the library's finest: avoidance is most of the cost of a
    // crowded frame.
    dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &p);
    for (NavAgent* a : walking) Join(*a);
}

bool Navigation::Nearest(Vec3 p, unsigned& ref, Vec3& out) const {
    if (!query_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    // A small search box first; its answer is the true nearest when it lies inside the box,
    // otherwise a box that reaches every polygon settles it.
    const float near[3] = {2, 4, 2};
    float q[3];
    ref = 0;
    if (dtStatusSucceed(query_->findNearestPoly(&p.x, near, filter_.get(), &ref, q)) && ref &&
        Distance(ToVec(q), p) <= near[0]) {
        out = ToVec(q);
        return true;
    }
    Vec3 reach = glm::max(glm::abs(p - meshLo_), glm::abs(p - meshHi_)) + Vec3(1);
    ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &reach.x, filter_.get(), &ref, q)) || !ref)
        return false;
    out = ToVec(q);
    return true;
}

bool Navigation::NearestPoint(Vec3 p, Vec3& out) const {
    unsigned ref;
    if (!Nearest(p, ref, out)) return false;
    out.y = FloorHeight(out);
    return true;
}

float Navigation::FloorHeight(Vec3 p) const {
    // The mesh's heights are rounded to its voxels; the floor boxes give the exact surface.
    // A vertical line through p meets each floor box along a span; its top is the surface.
    float best = p.y;
    float bestGap = std::max(settings.maxClimb, settings.cellHeight * 2);
    for (const Floor& f : floors_) {
        Vec3 o(f.toLocal * Vec4(p.x, 0, p.z, 1));
        Vec3 d(f.toLocal[1]);
        float lo = -INFINITY, hi = INFINITY;
        bool hit = true;
        for (int k = 0; k < 3 && hit; ++k) {
            if (std::abs(d[k]) < 1e-9f) {
                hit = std::abs(o[k]) <= f.half[k];
                continue;
            }
            float s1 = (-f.half[k] - o[k]) / d[k], s2 = (f.half[k] - o[k]) / d[k];
            lo = std::max(lo, std::min(s1, s2));
            hi = std::min(hi, std::max(s1, s2));
            hit = lo <= hi;
        }
        if (hit && std::abs(hi - p.y) < bestGap) best = hi, bestGap = std::abs(hi - p.y);
    }
    return best;
}

void Navigation::Join(NavAgent& a) {
    if (!crowd_) return;
    if (crowdSize_ >= crowdCapacity_ || a.radius > crowdRadius_) {
        MakeCrowd(std::max(crowdCapacity_ * 2, kMinCrowd), std::max(crowdRadius_, a.radius));
        if (!crowd_) return;
    }
    Transform& t = a.GetTransform();
    unsigned ref;
    Vec3 start;
    if (!Nearest(t.Position(), ref, start)) return;
    dtCrowdAgentParams p = Params(a, a.speed, kSteering);
    int index = crowd_->addAgent(&start.x, &p);
    if (index < 0) return;
    ++crowdSize_;
    NavAgent::State& s = a.state_;
    s.crowdIndex = index;
    s.velocity = Vec3(0);
    // The agent stands on the mesh from here on.
    start.y = FloorHeight(start);
    t.SetPosition(start);
    s.lastPosition = t.Position();
    if (s.hasDestination && !s.arrived) Plan(a);
}

void Navigation::Leave(NavAgent& a) {
    if (crowd_ && a.state_.crowdIndex >= 0) {
        crowd_->removeAgent(a.state_.crowdIndex);
        --crowdSize_;
    }
    a.state_.crowdIndex = -1;
    a.state_.velocity = Vec3(0);
}

void Navigation::Plan(NavAgent& a) {
    NavAgent::State& s = a.state_;
    s.planned = true;
    s.plannedFor = a.destination_;
    s.arrived = false;
    s.remaining = INFINITY;
    unsigned ref;
    Vec3 goal;
    if (Nearest(a.destination_, ref, goal)) crowd_->requestMoveTarget(s.crowdIndex, ref, &goal.x);
}

void Navigation::Steer(NavAgent& a) {
    NavAgent::State& s = a.state_;
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
    float stop = std::max(a.stoppingDistance, 0.0f);
    float ramp = std::max(a.radius * 2, 1e-3f);
    // Avoidance steers round other agents, but it also keeps a radius off the mesh's edges,
    // which the mesh already keeps off the walls: alone, or on the last stretch to a goal by
    // a wall, an agent walks without it so it reaches the goal.
    bool finalStretch = std::isfinite(s.remaining) && s.remaining <= stop + ramp;
    bool avoid = ag->nneis > 0 && !finalStretch;

    // Braking. The speed wanted at `left` metres from the stop: full speed, then the curve of
    // braking at half the agent's acceleration, then a short straight tail that settles on
    // the stop. (At half the acceleration the tail joins the curve at exactly the braking the
    // agent has, so it never falls behind and overshoots.) The crowd multiplies the speed it
    // is given by its own ramp over the last two radii to the end of the path; dividing by
    // that ramp leaves the profile above in charge.
    float cap = a.speed;
    if (std::isfinite(s.remaining)) {
        float left = std::max(0.0f, s.remaining - stop);
        float tail = std::max(a.speed / ramp, kTailRate);
        float wanted =
            std::min({a.speed, std::sqrt(std::max(a.acceleration, 0.0f) * left), tail * left});
        float goal = ag->ncorners
                         ? Flat(ToVec(ag->npos), ToVec(&ag->cornerVerts[(ag->ncorners - 1) * 3]))
                         : 0.0f;
        cap = wanted / std::clamp(goal / ramp, 1e-3f, 1.0f);
    }
    // Avoidance samples velocities up to this speed, so it never gets more than the agent's.
    if (avoid) cap = std::min(cap, a.speed);
    unsigned char flags = kSteering | (avoid ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);

    dtCrowdAgentParams p = Params(a, cap, flags);
    const dtCrowdAgentParams& q = ag->params;
    if (p.maxSpeed != q.maxSpeed || p.maxAcceleration != q.maxAcceleration ||
        p.radius != q.radius || p.height != q.height || p.updateFlags != q.updateFlags)
        crowd_->updateAgentParameters(s.crowdIndex, &p);
}

void Navigation::Track(NavAgent& a) {
    NavAgent::State& s = a.state_;
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        // No path could be had (the goal vanished from the mesh): stand still.
        crowd_->resetMoveTarget(s.crowdIndex);
        s.remaining = INFINITY;
        return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    // Path length through the corners the crowd sees; known only once the end is among them.
    float length = 0;
    Vec3 from = ToVec(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
        length += Flat(from, c);
        from = c;
    }
    bool endInSight =
        ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    s.remaining = endInSight ? length : INFINITY;
    if (endInSight && length <= std::max(a.stoppingDistance, 0.0f) + kArriveDistance) {
        crowd_->resetMoveTarget(s.crowdIndex);
        s.arrived = true;
    }
}

void Navigation::Place(NavAgent& a, float dt) {
    NavAgent::State& s = a.state_;
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
    Transform& t = a.GetTransform();
    Vec3 p = ToVec(ag->npos);
    p.y = FloorHeight(p);
    t.SetPosition(p);
    s.lastPosition = t.Position();
    s.velocity = ToVec(ag->vel);

    // Face the way the agent walks, turning no faster than its angular speed, about the
    // world's up axis so any tilt the object has is kept.
    Vec3 v = s.velocity;
    if (v.x * v.x + v.z * v.z < kTurnMinSpeed * kTurnMinSpeed) return;
    Vec3 f = t.Forward();
    float delta = std::atan2(v.x, v.z) - std::atan2(f.x, f.z);
    delta = std::remainder(delta, 2 * kPi);
    float most = std::max(a.angularSpeed, 0.0f) * kDegToRad * dt;
    delta = std::clamp(delta, -most, most);
    if (delta != 0) t.SetRotation(glm::angleAxis(delta, Vec3(0, 1, 0)) * t.Rotation());
}

void Navigation::Update(Scene&, float dt) {
    if (!crowd_ || !(dt > 0)) return;
    // Who walks this frame: enabled agents on active objects. Others leave the crowd, so
    // they neither move nor plan nor stand in anyone's way.
    for (NavAgent* a : agents_) {
        NavAgent::State& s = a->state_;
        bool walks = a->enabled && a->GetObject().Active();
        if (!walks) {
            if (s.crowdIndex >= 0) Leave(*a);
            continue;
        }
        if (s.crowdIndex >= 0 && SqrDistance(a->GetTransform().Position(), s.lastPosition) >
                                     kTeleportDistance * kTeleportDistance) {
            // Moved by someone else: start again from there, towards the same destination.
            Leave(*a);
            s.arrived = false;
        }
        if (s.crowdIndex < 0) Join(*a);
        if (s.crowdIndex < 0) continue;
        if (s.hasDestination && (!s.planned || SqrDistance(a->destination_, s.plannedFor) >
                                                   kReplanDistance * kReplanDistance))
            Plan(*a);
    }
    if (!crowd_) return;
    int steps = std::clamp(int(std::ceil(dt / kMaxStep)), 1, kMaxSteps);
    float step = dt / steps;
    for (int i = 0; i < steps; ++i) {
        for (NavAgent* a : agents_)
            if (a->state_.crowdIndex >= 0) Steer(*a);
        crowd_->update(step, nullptr);
        for (NavAgent* a : agents_)
            if (a->state_.crowdIndex >= 0) Track(*a);
    }
    for (NavAgent* a : agents_)
        if (a->state_.crowdIndex >= 0) Place(*a, dt);
}

}  // namespace ca
