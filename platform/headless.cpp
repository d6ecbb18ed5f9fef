/*
 * Opens an OpenGL 3.3 core context through EGL with neither window nor surface, then builds a
 * Device on it and registers that device for Dev(). Create stores the display, context and device
 * in the object as it obtains them, so a failing step can simply return and leave the cleanup to
 * the destructor. Teardown drops the device before the context it was built on.
 */
#include "platform/headless.h"

#include <epoxy/egl.h>

#include <string>

#include "platform/gl_device.h"

namespace platform {

common::Result<std::unique_ptr<HeadlessGL>> HeadlessGL::Create() {
  std::unique_ptr<HeadlessGL> h(new HeadlessGL());
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) return common::Fail("no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) return common::Fail("eglInitialize failed");
  h->display_ = dpy;
  // EGL starts out bound to OpenGL ES, and eglCreateContext makes a context for whichever API is
  // bound, so desktop GL has to be chosen first.
  if (!eglBindAPI(EGL_OPENGL_API)) return common::Fail("EGL has no desktop OpenGL");
  const EGLint cfgAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_NONE};
  EGLConfig cfg = nullptr;
  EGLint n = 0;
  // Surfaceless contexts need no config on Mesa; pass one if there is any.
  eglChooseConfig(dpy, cfgAttrs, &cfg, 1, &n);
  const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                             3,
                             EGL_CONTEXT_MINOR_VERSION,
                             3,
                             EGL_CONTEXT_OPENGL_PROFILE_MASK,
                             EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                             EGL_NONE};
  // When no config matches, n stays 0 and the context is created without one.
  EGLContext ctx = eglCreateContext(dpy, n > 0 ? cfg : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttrs);
  if (ctx == EGL_NO_CONTEXT) return common::Fail("cannot create an OpenGL 3.3 core context");
  h->context_ = ctx;
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx))
    return common::Fail("cannot make the context current");
  auto dev = detail::Device::Create();
  if (!dev) return common::Unexpected{dev.error()};
  h->device_ = std::move(*dev);
  detail::SetDevice(h->device_.get());
  return h;
}

HeadlessGL::~HeadlessGL() {
  // Deleting GL objects needs a current context, so the device goes before the context is unbound
  // and destroyed.
  device_.reset();
  detail::SetDevice(nullptr);
  if (display_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: terminating it unloads the driver, and a
    // later context in the same process would load it all over again.
  }
}

}  // namespace platform
