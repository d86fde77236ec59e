#include "platform/navigation/nav_agent.h"

#include <cmath>

#include <DetourCommon.h>

#include "platform/navigation/detour_world.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

namespace {

Vec3 V(const float* p) { return Vec3(p[0], p[1], p[2]); }

}  // namespace

bool NavAgent::CheckSettings(std::string& error) {
  // The check is remembered per root, so agents below the same root share one trial build.
  const SceneObject* root = &Owner();
  while (root->Parent() != nullptr) root = root->Parent();
  return GetScene().System<Navigation>().CheckBuildable(*root, error);
}

void NavAgent::OnEnable() {
  // The agent moves its object: its colliders touch static triggers as a character mover's do.
  GetScene().System<Physics>().SetMoving(Owner());
  GetScene().System<Navigation>().Add(*this);
}

void NavAgent::OnDisable() {
  if (_nav) _nav->Remove(*this);
  // The cleared pointer makes a second call, from OnDestroy after OnDisable, do nothing.
  _nav = nullptr;
}

void NavAgent::OnDestroy() { OnDisable(); }

bool NavAgent::SetDestination(const Vec3& target) {
  _destination = target;
  _arrived = false;
  if (!_nav || !_nav->EnsureMesh()) return false;
  if (_index < 0) {
    // Not placed yet: the crowd takes the destination when the agent is placed.
    _has_target = true;
    return true;
  }
  NavWorld& w = *_nav->World();
  dtPolyRef ref = 0;
  float nearest[3];
  w.query->findNearestPoly(&target.x, kNearestExtents, w.crowd->getFilter(0), &ref, nearest);
  // A zero reference means the search box held no polygon; the old walk is cancelled too.
  if (!ref) {
    _has_target = false;
    w.crowd->resetMoveTarget(_index);
    return false;
  }
  _destination = V(nearest);
  _has_target = true;
  // A stopped agent only stores the snapped point; SetStopped(false) makes the request later.
  if (!_stopped) w.crowd->requestMoveTarget(_index, ref, nearest);
  return true;
}

void NavAgent::SetStopped(bool stopped) {
  if (stopped == _stopped) return;
  _stopped = stopped;
  if (!_nav || _index < 0 || !_nav->HasMesh()) return;
  if (stopped) {
    _nav->World()->crowd->resetMoveTarget(_index);
  } else if (_has_target && !_arrived) {
    const Vec3 d = _destination;
    SetDestination(d);
  }
}

float NavAgent::RemainingDistance() const {
  if (!_has_target) return 0.0f;
  if (!_nav || _index < 0 || !_nav->HasMesh()) return glm::length(_destination - transform().Position());
  const dtCrowdAgent* ag = _nav->World()->crowd->getAgent(_index);
  Vec3 at = V(ag->npos);
  // Until a requested path is found the corners still trace the old one: only a valid target's
  // corners measure the way to the destination.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return glm::length(_destination - at);
  // Adds up the legs: corners 3 and then 4 further on give 7.
  float total = 0.0f;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c = V(&ag->cornerVerts[3 * i]);
    total += glm::length(c - at);
    at = c;
  }
  // The crowd holds only the next few corners, so the rest counts as a straight line.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) total += glm::length(_destination - at);
  return total;
}

Vec3 NavAgent::Velocity() const {
  if (!_nav || _index < 0 || !_nav->HasMesh()) return Vec3(0.0f);
  return V(_nav->World()->crowd->getAgent(_index)->vel);
}

void NavAgent::Move(const Vec3& displacement) {
  if (!_nav || !_nav->EnsureMesh()) return;
  if (_index < 0) return;
  NavWorld& w = *_nav->World();
  dtCrowdAgent* ag = w.crowd->getEditableAgent(_index);
  const Vec3 target = V(ag->npos) + displacement;
  // The corridor walks the surface from the agent's polygon (moveAlongSurface) and keeps the
  // path, if any, consistent with the new position.
  ag->corridor.movePosition(&target.x, w.query, w.crowd->getFilter(0));
  dtVcopy(ag->npos, ag->corridor.getPos());
  ag->boundary.reset();
  // Recorded so that AfterTicks does not take this move for an outside one and warp.
  _written = V(ag->npos);
  transform().SetPosition(_written);
}

bool NavAgent::Warp(const Vec3& position) {
  if (!_nav || !_nav->EnsureMesh()) return false;
  NavWorld& w = *_nav->World();
  // The old slot must go before Place adds a new one, or the crowd would keep both.
  if (_index >= 0) w.crowd->removeAgent(_index);
  _index = -1;
  transform().SetPosition(position);
  return _nav->Place(*this);
}

}  // namespace kel
