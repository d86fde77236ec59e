/*
 * Draws a frame: meshes with a sun shadow map, the sky, overlays in the world, then the interface.
 * DrawMeshes gathers the visible renderers into items, sorts them into groups of one merged list,
 * uploads that list once and then draws ranges of it, shadow pass first. Init must succeed before
 * Draw, and both need the GL context current. The passes share GL state such as viewport, depth
 * mask and culling, so each one sets what it needs and puts back what the next relies on.
 * ReadPixels and WritePng copy out what was drawn last.
 */
#include "platform/draw/renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/paint/paintable_surface.h"
#include "platform/render/paint_look.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/draw/gl_program.h"
#include "platform/draw/merged_meshes.h"
#include "platform/mesh/mesh.h"
#include "platform/draw/mesh_shaders.h"
#include "platform/draw/overlay_pass.h"
#include "platform/draw/program_cache.h"
#include "platform/draw/sprite_batch.h"
#include "platform/draw/textures.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component_list.h"
#include "platform/draw/upload_counter.h"
#include "platform/scene/scene.h"

namespace kel {
namespace {

constexpr int kShadowSize = 1024;
// Shadows are fitted to the view up to this distance; a larger value spreads the same texels over
// more ground and blurs them.
constexpr float kShadowDistance = 45.0f;
const Vec3 kSkyTop(0.55f, 0.74f, 0.93f);
const Vec3 kHorizon(0.99f, 0.89f, 0.76f);

// Approximates sRGB decoding with a power of 2.2, so 0.5 becomes about 0.218. Negative parts are
// raised to 0 first, as pow is undefined for them.
Vec3 Linear(const Vec3& c) { return glm::pow(glm::max(c, Vec3(0.0f)), Vec3(2.2f)); }
// Alpha is a coverage and not a light level, so it passes unchanged.
glm::vec4 Linear(const Color& c) { return glm::vec4(Linear(Vec3(c.r, c.g, c.b)), c.a); }

// Units 0 and 1 hold the mesh's texture and the shadow map, so the merged meshes' data stays clear
// of them.
constexpr uint32_t kSlotUnit = 2;   // texture unit of the merged meshes' placements
constexpr uint32_t kColorUnit = 3;  // and of their colours

// What one shown renderer needs for this frame; the list is rebuilt on each call of DrawMeshes.
// Texture 0 goes with the plain kind.
struct Item {
  const MergedMeshes::Member* member;
  uint32_t texture;
  shaders::MeshKind kind;
  bool transparent, casts, visible;
  bool cull;  // a closed surface: its back faces are skipped
  glm::vec4 paint_ref;
  glm::vec4 paint_clean;  // the clean colour (linear) and how far towards it (platform/render/paint_look.h)
  // Distance of the box's centre from the eye along the view direction, negative behind it; both
  // sorts use it.
  float depth;
};

// One draw of the view: a group of the merged list in one texture and shading.
struct Batch {
  uint32_t texture;
  shaders::MeshKind kind;
  bool cull;
  // Taken from the item that opens the batch, so items sharing a batch must agree on it.
  glm::vec4 paint_ref;
  glm::vec4 paint_clean;
  // The index BeginRange returned; RangeAt turns it into the range to draw.
  size_t range;
};

// Keys of the list's groups, the same from frame to frame for the same draw.
constexpr uint64_t kShadowGroup = 3ull << 56;
// The top byte tells the three families of groups apart; below it come the texture from bit 8, the
// kind from bit 1 and culling in bit 0. Texture 5, paint (2) and culled give 5 * 256 + 4 + 1 =
// 1285 under the top byte.
uint64_t OpaqueGroup(const Item& it) {
  return 1ull << 56 | static_cast<uint64_t>(it.texture) << 8 | static_cast<uint64_t>(it.kind) << 1 | (it.cull ? 1 : 0);
}
// Numbered by run and not by texture, because one texture can open several runs in a frame.
uint64_t TransparentGroup(size_t run) { return 2ull << 56 | run; }

// True when the box lies wholly outside one plane of the clip volume.
bool Outside(const glm::mat4& vp, const Vec3& lo, const Vec3& hi) {
  // glm stores columns, so each row is picked out across them. A point is inside when -w <= x, y,
  // z <= w, and each of those six limits is the last row plus or minus another row.
  const glm::vec4 rows[4] = {glm::vec4(vp[0][0], vp[1][0], vp[2][0], vp[3][0]),
                             glm::vec4(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
                             glm::vec4(vp[0][2], vp[1][2], vp[2][2], vp[3][2]),
                             glm::vec4(vp[0][3], vp[1][3], vp[2][3], vp[3][3])};
  const glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                               rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (const glm::vec4& p : planes) {
    // The corner farthest along the plane's normal: if even this one is outside, the whole box is.
    // A box beyond the frustum's edge but not wholly behind one plane is kept, which costs a draw
    // but never loses a mesh.
    const Vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
    if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return true;
  }
  return false;
}

}  // namespace

struct RendererParts {
  // Indexed by the number of the MeshKind, as Init builds them and DrawBatches picks them.
  GlProgram mesh[shaders::kMeshKinds], shadow, sky;
  MergedMeshes meshes;
  Textures textures;
  SpriteBatch sprites;
  uint32_t shadow_fbo = 0, shadow_tex = 0;
  uint32_t empty_vao = 0;
  std::vector<Item> items;
  std::vector<const Item*> order;
  std::vector<Batch> opaque_batches, transparent_batches;
  bool warned_no_camera = false;

  // Deletes GL objects, so the context they were made in must still be current.
  ~RendererParts() {
    if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
    if (shadow_tex) glDeleteTextures(1, &shadow_tex);
    if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
  }

  // Lists the opaque items of `order` into groups of the merged list, a new group (a new draw)
  // wherever the texture or the culling changes.
  void ListOpaque(int64_t& triangles) {
    // Relies on `order` being sorted by kind, texture and culling: items that match but lie apart
    // would open two groups with the same key.
    for (const Item* it : order) {
      const Batch* last = opaque_batches.empty() ? nullptr : &opaque_batches.back();
      if (!last || last->texture != it->texture || last->kind != it->kind || last->cull != it->cull) {
        const size_t range = meshes.BeginRange(OpaqueGroup(*it), DrawList::Order::near_first);
        opaque_batches.push_back({it->texture, it->kind, it->cull, it->paint_ref, it->paint_clean, range});
      }
      // Goes into the range begun last, hence the order of BeginRange and Add.
      meshes.Add(*it->member, it->depth);
      triangles += it->member->index_count / 3;
    }
  }

  // See-through items, far to near: a new group wherever the texture changes.
  void ListTransparent(int64_t& triangles) {
    for (const Item* it : order) {
      // Sorted by depth alone, so textures A, B, A give three groups: merging the two A runs would
      // break the far to near order.
      if (transparent_batches.empty() || transparent_batches.back().texture != it->texture) {
        const size_t range = meshes.BeginRange(TransparentGroup(transparent_batches.size()), DrawList::Order::exact);
        // Culling is false because see-through items never ask for it.
        transparent_batches.push_back({it->texture, it->kind, false, it->paint_ref, it->paint_clean, range});
      }
      meshes.Add(*it->member, it->depth);
      triangles += it->member->index_count / 3;
    }
  }

  void DrawBatches(const std::vector<Batch>& batches) {
    for (const Batch& b : batches) {
      GlProgram& program = mesh[static_cast<int>(b.kind)];
      program.Use();
      // These two change from surface to surface; the other uniforms are set once a frame in
      // DrawMeshes.
      if (b.kind == shaders::MeshKind::paint) {
        program.Set("u_paint_ref", b.paint_ref);
        program.Set("u_paint_clean", b.paint_clean);
      }
      if (b.cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      glActiveTexture(GL_TEXTURE0);
      // Plain meshes get a white texture in place of whatever the last batch left bound.
      glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : textures.White());
      meshes.Draw(meshes.RangeAt(b.range));
      ++DrawCounter::Calls();
    }
    glDisable(GL_CULL_FACE);
  }
};

Renderer::Renderer() : _p(std::make_unique<RendererParts>()) {}
// Defined here, where RendererParts is complete, as unique_ptr needs to delete it.
Renderer::~Renderer() = default;

// Stops at the first failure with `error` set. The cache lives only for this call, since all
// programs are built here.
bool Renderer::Init(std::string& error, const std::string& program_folder) {
  // The programs, linked from the binaries the driver handed out last time where it can.
  ProgramCache cache(program_folder);
  for (int kind = 0; kind < shaders::kMeshKinds; ++kind) {
    const std::string fragment = shaders::MeshFragment(static_cast<shaders::MeshKind>(kind));
    if (!_p->mesh[kind].Build(shaders::kMeshVertex, fragment.c_str(), error, &cache)) return false;
  }
  if (!_p->shadow.Build(shaders::kShadowVertex, shaders::kShadowFragment, error, &cache)) return false;
  if (!_p->sky.Build(shaders::kSkyVertex, shaders::kSkyFragment, error, &cache)) return false;
  if (!_p->sprites.Init(error, &cache)) return false;
  const ProgramCache::Counts& c = cache.counts();
  if (program_folder.empty()) {
    // Nothing kept (tests, benchmarks): no line.
  } else if (!cache.Enabled()) {
    log::Info("shader programs: " + std::to_string(c.compiled) + " compiled (the driver keeps no binaries)");
  } else {
    log::Info("shader programs: " + std::to_string(c.loaded) + " from the cache, " + std::to_string(c.compiled) +
              " compiled, " + std::to_string(c.stored) + " kept in " + cache.Folder());
  }
  _p->meshes.Init();
  glGenVertexArrays(1, &_p->empty_vao);
  glGenTextures(1, &_p->shadow_tex);
  glBindTexture(GL_TEXTURE_2D, _p->shadow_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the result of a depth comparison, and linear filtering blends neighbouring
  // results into a softer edge. In GL ES 3.0 a depth texture with linear filtering cannot be
  // sampled without this mode.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &_p->shadow_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, _p->shadow_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _p->shadow_tex, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has depth alone, so colour is neither written nor read.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Unbound before the result is looked at, so failure also leaves the default framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map's framebuffer is incomplete";
    return false;
  }
  return true;
}

void Renderer::Draw(Scene& scene, Vec2 size) {
  // These counters are shared by the passes and read into the statistics at the end, so they start
  // from 0 with each frame.
  DrawCounter::Calls() = 0;
  UploadCounter::Bytes() = 0;
  _stats = FrameStats{};
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask: with it off, the old depths would stay.
  glDepthMask(GL_TRUE);
  glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera nothing else fills the background, so the sky covers it with no depth test.
  if (!DrawMeshes(scene, size)) {
    glDisable(GL_DEPTH_TEST);
    DrawSky(size);
  }
  // DrawMeshes leaves the camera's own rectangle as the viewport, while the interface spans the
  // whole window.
  glViewport(0, 0, w, h);
  DrawInterface(scene, _p->sprites, _p->textures, size);
  // Purged after the last draw, when this frame no longer needs its meshes and textures.
  _p->meshes.Purge();
  _p->textures.Purge();
  _stats.draw_calls = DrawCounter::Calls();
  _stats.paint_upload_bytes = _p->textures.TakePaintUploadBytes();
  _stats.upload_bytes = UploadCounter::Bytes();
}

void Renderer::DrawSky(Vec2 size) {
  // A gradient from the warm horizon up to blue, at the far plane: drawn after the opaque
  // meshes, only where none of them is (the depth test), so hidden sky is never shaded.
  glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
  // The sky must leave no depth behind. The mask is turned on again below, as later passes and the
  // next clear count on it.
  glDepthMask(GL_FALSE);
  _p->sky.Use();
  _p->sky.Set("u_top", kSkyTop);
  _p->sky.Set("u_horizon", kHorizon);
  // The three vertices carry no attributes, but a vertex array is bound all the same.
  glBindVertexArray(_p->empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++DrawCounter::Calls();
  glDepthMask(GL_TRUE);
}

// Returns false when there is no camera, and Draw then paints the sky itself. Otherwise the steps
// depend on each other: gather items, fit the sun's map to the casters found, list and upload,
// then draw shadow, opaque, sky and see-through in that order.
bool Renderer::DrawMeshes(Scene& scene, Vec2 size) {
  Camera* camera = Camera::Main(scene);
  if (!camera) {
    if (!_p->warned_no_camera) log::Warning("the level has no camera: only its interface is drawn");
    _p->warned_no_camera = true;
    return false;
  }
  const glm::vec4 rect = camera->PixelRect();
  // A rectangle without height falls back to the window's shape, itself guarded against a height
  // of 0.
  const float aspect = rect.w > 0 ? rect.z / rect.w : size.x / std::max(size.y, 1.0f);
  const glm::mat4 view = camera->ViewMatrix();
  const glm::mat4 view_proj = camera->ProjectionMatrix(aspect) * view;
  const Vec3 eye = camera->transform().Position();

  // Gather what is shown; a renderer's slot is placed again only when its transform moved.
  RendererParts& p = *_p;
  p.items.clear();
  const Vec3 forward = camera->transform().Forward();
  // Starts inside out, so the first caster's box replaces it. If it stays so, there was no caster,
  // which the shadow test below detects.
  Vec3 casters_lo(1e30f), casters_hi(-1e30f);
  for (MeshRenderer* r : scene.System<ComponentList<MeshRenderer>>().InHierarchyOrder()) {
    if (!r->IsActiveAndEnabled() || !r->visible) continue;
    MeshHolder* holder = r->Owner().GetComponent<MeshHolder>();
    if (!holder) continue;
    MergedMeshes::Member* member = p.meshes.Get(*r, holder->SharedMesh());
    if (!member) continue;
    const uint64_t placement = r->transform().WorldVersion();
    if (member->placed != placement) p.meshes.Place(*member, r->transform().LocalToWorld(), placement);
    Item item{};
    item.member = member;
    glm::vec4 color = Linear(r->color);
    item.casts = r->cast_shadows;
    if (PaintableSurface* surface = r->Owner().GetComponent<PaintableSurface>();
        surface && surface->IsActiveAndEnabled()) {
      item.texture = p.textures.Paint(*surface);
      if (item.texture) {
        item.kind = shaders::MeshKind::paint;
        item.paint_ref = Linear(surface->color);
        // The alpha of the paint colour is not used; transparency comes from the renderer's
        // colour.
        item.paint_ref.w = 1.0f;
        if (const PaintLook* look = scene.FindSystem<PaintLook>()) {
          if (const PaintLook::Clean* clean = look->Find(surface->Id())) {
            item.paint_clean = Linear(clean->color);
            // The fourth part carries the amount, not an alpha. With no look found it stays 0 from
            // `Item item{}`.
            item.paint_clean.w = clean->amount;
          }
        }
        // The surface's colour already travels in paint_ref, so the member's colour turns white
        // and keeps just the alpha.
        color = glm::vec4(1.0f, 1.0f, 1.0f, r->color.a);
      }
    } else if (!r->texture.empty()) {
      item.texture = p.textures.File(r->texture);
      // A file that gives no texture leaves the mesh plain, in its own colour.
      if (item.texture) item.kind = shaders::MeshKind::textured;
    }
    p.meshes.SetColor(*member, color);
    // The small margin keeps an alpha such as 0.9995 in the cheaper opaque pass.
    item.transparent = color.w < 0.999f;
    // A mirrored placement reverses the winding, so culling would remove the wrong side; an open
    // or see-through mesh can show its back faces.
    item.cull = member->closed && !member->mirrored && !item.transparent;
    const Vec3& lo = member->world_min;
    const Vec3& hi = member->world_max;
    item.visible = !Outside(view_proj, lo, hi);
    // Counted whether visible or not: a mesh outside the view can still throw its shadow into it.
    if (item.casts && !item.transparent) {
      casters_lo = glm::min(casters_lo, lo);
      casters_hi = glm::max(casters_hi, hi);
    }
    item.depth = glm::dot((lo + hi) * 0.5f - eye, forward);
    if (item.visible) ++_stats.meshes_drawn;
    else ++_stats.meshes_culled;
    p.items.push_back(item);
  }

  // The sun and its shadow map, fitted to the part of the view near the camera.
  const DirectionalLight* light = DirectionalLight::Main(scene);
  // With no light in the scene a default sun is used, and it casts shadows.
  bool shadows = (!light || light->shadows) && casters_lo.x <= casters_hi.x;
  Vec3 dir = light ? light->transform().Forward() : glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
  // A direction of almost no length cannot be normalized, so the sun shines straight down instead.
  if (glm::length(dir) < 1e-4f) dir = Vec3(0, -1, 0);
  dir = glm::normalize(dir);
  glm::mat4 light_view_proj(1.0f);
  if (shadows) {
    // Just the near slice of the view gets shadows: a far plane of 500 is cut to 45.
    const float far = std::min(camera->far_plane, kShadowDistance);
    const glm::mat4 slice = glm::perspective(glm::radians(camera->field_of_view), aspect, camera->near_plane, far) * view;
    const glm::mat4 inv = glm::inverse(slice);
    // lookAt breaks down when its up vector is parallel to the view direction, so a nearly
    // vertical sun uses z.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 centre = (casters_lo + casters_hi) * 0.5f;
    // The 100 units set only the origin: the projection is orthographic and its depth range is
    // fitted to the casters below.
    const glm::mat4 lv = glm::lookAt(centre - dir * 100.0f, centre, up);
    Vec3 flo(1e30f), fhi(-1e30f), clo(1e30f), chi(-1e30f);
    // The bits of i choose the corner: 5 is x high, y low, z high. Both boxes are measured in the
    // light's space, the view slice in flo and fhi, the casters in clo and chi.
    for (int i = 0; i < 8; ++i) {
      glm::vec4 c = inv * glm::vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
      // Undoing a perspective projection needs the division by w.
      const Vec3 l = Vec3(lv * glm::vec4(Vec3(c) / c.w, 1.0f));
      flo = glm::min(flo, l);
      fhi = glm::max(fhi, l);
      const Vec3 corner((i & 1) ? casters_hi.x : casters_lo.x, (i & 2) ? casters_hi.y : casters_lo.y,
                        (i & 4) ? casters_hi.z : casters_lo.z);
      const Vec3 k = Vec3(lv * glm::vec4(corner, 1.0f));
      clo = glm::min(clo, k);
      chi = glm::max(chi, k);
    }
    // Sideways the map covers only where view and casters overlap. In depth it covers all casters,
    // because one between the sun and the view slice must still darken it.
    Vec3 lo(std::max(flo.x, clo.x), std::max(flo.y, clo.y), clo.z - 1.0f);
    Vec3 hi(std::min(fhi.x, chi.x), std::min(fhi.y, chi.y), chi.z + 1.0f);
    // Whole texels, so the shadow's edge does not crawl while the camera moves.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
    // Rounding the extent up to a whole unit keeps the texel size steady under small changes: 37.3
    // and 37.8 both give 38 / 1024.
    const float texel = std::ceil(extent) / kShadowSize;
    const Vec2 mid = glm::floor(Vec2((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f) / texel) * texel;
    const float half = std::ceil(extent) * 0.5f;
    // The light looks down its negative z, so the signs swap: z from -130 to -80 becomes near 80
    // and far 130.
    light_view_proj = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, -hi.z, -lo.z) * lv;
  }

  // The frame's list: the shadow casters the sun's map covers in one group (the depth pass needs
  // no texture or shading), the opaque view by texture and near to far (what is hidden is not
  // shaded; paint surfaces first, as they lie over the ground and the road bed; closed surfaces
  // apart, their back faces skipped), then see-through meshes far to near, one group per run of
  // one texture (a draw keeps its order).
  p.meshes.BeginList();
  p.opaque_batches.clear();
  p.transparent_batches.clear();
  size_t shadow_range = 0;
  if (shadows) {
    shadow_range = p.meshes.BeginRange(kShadowGroup, DrawList::Order::any);
    for (const Item& it : p.items) {
      if (!it.casts || it.transparent || Outside(light_view_proj, it.member->world_min, it.member->world_max)) continue;
      p.meshes.Add(*it.member, it.depth);
      _stats.shadow_triangles += it.member->index_count / 3;
    }
    // If no caster reached the map, the depth pass is skipped and the strength below becomes 0.
    shadows = _stats.shadow_triangles > 0;
  }
  // Holds pointers into `items`, which must not grow from here on.
  p.order.clear();
  for (const Item& it : p.items)
    if (it.visible && !it.transparent) p.order.push_back(&it);
  // The paint kind has the highest number and so comes first. Kind, texture and culling lead so
  // that equal draws lie side by side for ListOpaque; depth decides only within such a run.
  std::sort(p.order.begin(), p.order.end(), [](const Item* a, const Item* b) {
    if (a->kind != b->kind) return a->kind > b->kind;
    if (a->texture != b->texture) return a->texture < b->texture;
    if (a->cull != b->cull) return a->cull > b->cull;
    return a->depth < b->depth;
  });
  p.ListOpaque(_stats.view_triangles);
  p.order.clear();
  for (const Item& it : p.items)
    if (it.visible && it.transparent) p.order.push_back(&it);
  std::sort(p.order.begin(), p.order.end(), [](const Item* a, const Item* b) { return a->depth > b->depth; });
  p.ListTransparent(_stats.view_triangles);
  // After the last Add and before the first Draw: all groups of the frame go up together.
  p.meshes.Upload(kSlotUnit, kColorUnit);
  _stats.meshes_new = p.meshes.TakeFilled();

  if (shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, p.shadow_fbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a mesh go into the map, so open and mirrored meshes cast as well.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun; without it lit surfaces would shadow
    // themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    p.shadow.Use();
    p.shadow.Set("u_light_view_proj", light_view_proj);
    p.shadow.Set("u_slots", static_cast<int>(kSlotUnit));
    p.meshes.Draw(p.meshes.RangeAt(shadow_range));
    ++DrawCounter::Calls();
    // Left on, the offset would shift the depths of the view too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The view.
  glViewport(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y), static_cast<GLsizei>(rect.z),
             static_cast<GLsizei>(rect.w));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // triangles wound counter-clockwise in the world show clockwise on the screen
  const Color sun = light ? light->color : Color{1.0f, 0.94f, 0.82f, 1.0f};
  const float intensity = light ? light->intensity : 1.1f;
  const float ambient = light ? light->ambient : 0.55f;
  const Color sky = light ? light->sky : Color{0.62f, 0.72f, 0.86f, 1.0f};
  const Color ground = light ? light->ground : Color{0.55f, 0.45f, 0.36f, 1.0f};
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, p.shadow_tex);
  // Uniform values belong to each program, so all kinds need the full set each frame.
  for (GlProgram& program : p.mesh) {
    program.Use();
    program.Set("u_view_proj", view_proj);
    program.Set("u_light_view_proj", light_view_proj);
    program.Set("u_tex", 0);
    program.Set("u_shadow", 1);
    program.Set("u_slots", static_cast<int>(kSlotUnit));
    program.Set("u_colors", static_cast<int>(kColorUnit));
    program.Set("u_light_dir", dir);
    program.Set("u_light_color", Linear(Vec3(sun.r, sun.g, sun.b)) * intensity);
    program.Set("u_sky", Linear(Vec3(sky.r, sky.g, sky.b)) * ambient);
    program.Set("u_ground", Linear(Vec3(ground.r, ground.g, ground.b)) * ambient);
    // Strength 0 is how the shaders are told there are no shadows; the map then holds old or no
    // content and its matrix may be the identity.
    program.Set("u_shadow_strength", shadows ? (light ? light->shadow_strength : 0.7f) : 0.0f);
    program.Set("u_shadow_texel", 1.0f / kShadowSize);
    program.Set("u_camera", eye);
    program.Set("u_fog_color", Linear(kHorizon));
    // Two fog distances that grow with the far plane: 1000 gives 70 and 170.
    program.Set("u_fog", Vec2(camera->far_plane * 0.04f + 30.0f, camera->far_plane * 0.1f + 70.0f));
  }
  p.DrawBatches(p.opaque_batches);
  // Must come before the see-through meshes: they write no depth, so a later sky would paint over
  // them.
  DrawSky(size);
  // DrawSky has set the viewport to the whole window.
  glViewport(static_cast<GLint>(rect.x), static_cast<GLint>(rect.y), static_cast<GLsizei>(rect.z),
             static_cast<GLsizei>(rect.w));
  if (!p.transparent_batches.empty()) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour's factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through meshes are still hidden by opaque ones but do not hide each other.
    glDepthMask(GL_FALSE);
    p.DrawBatches(p.transparent_batches);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Back to GL's default winding, so the clockwise rule stays within the mesh passes.
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);

  // Comes after the meshes so that their depths are already in place.
  DrawWorldOverlays(scene, *camera, view_proj, p.sprites, p.textures);
  return true;
}

// Reads the default framebuffer, so it belongs after Draw and before the buffers are swapped, when
// their content may be lost. The result has four bytes a pixel, top row first.
std::vector<uint8_t> Renderer::ReadPixels(Vec2 size) const {
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows start at the bottom; image files start at the top.
  const size_t stride = static_cast<size_t>(w) * 4;
  // Swaps rows from both ends towards the middle; with 5 rows, 0 and 4, then 1 and 3, while row 2
  // stays.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
                     rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                     rows.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * stride));
  // Blending may leave other alphas in the framebuffer, and the picture should not turn out
  // see-through.
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  return rows;
}

bool Renderer::WritePng(const std::string& path, Vec2 size, std::string& error) const {
  const std::vector<uint8_t> rows = ReadPixels(size);
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  // This setting is global to stb; the rows are already top first, so a flip left on elsewhere
  // would turn the image over.
  stbi_flip_vertically_on_write(0);
  // The stride is w * 4 because the rows are packed without padding; a result of 0 means nothing
  // usable was written.
  if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), w * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kel
