// The host calls inside a real Java VM: the engine's host backend for the phone build.
#pragma once

#include <jni.h>

namespace hostjni {

// Makes the VM the engine's host backend (JNI_OnLoad does this when the VM loads the library).
// The class loader of anchorClass, looked up on the calling thread, is kept for threads
// attached later, whose own FindClass sees only the system classes.
void install(JavaVM* vm, const char* anchorClass);
void uninstall();
JavaVM* javaVM();

// The calling thread's environment, attaching the thread when the VM does not know it yet; a
// thread attached here is detached when it ends. nullptr without a VM.
JNIEnv* currentEnv();

}  // namespace hostjni
