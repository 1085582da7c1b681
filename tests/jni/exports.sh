#!/usr/bin/env bash
# libfezzy.so exports what an activity and the platform look up by name: the library-load hook, every
# native of com.drevmark.fezzy.FezzyNative, and the game's process-wide globals.
#
#   exports.sh LIBRARY
set -uo pipefail
lib="$1"
symbols="$(nm -D --defined-only "$lib" | awk '{print $3}')"
failed=0
for name in JNI_OnLoad \
    Java_com_drevmark_fezzy_FezzyNative_nativeLoadVersion Java_com_drevmark_fezzy_FezzyNative_nativeSetPaths \
    Java_com_drevmark_fezzy_FezzyNative_nativeInit Java_com_drevmark_fezzy_FezzyNative_nativeRender \
    Java_com_drevmark_fezzy_FezzyNative_nativeTouchesBegin Java_com_drevmark_fezzy_FezzyNative_nativeTouchesMove \
    Java_com_drevmark_fezzy_FezzyNative_nativeTouchesEnd Java_com_drevmark_fezzy_FezzyNative_nativeTouchesCancel \
    Java_com_drevmark_fezzy_FezzyNative_nativeKeyBack Java_com_drevmark_fezzy_FezzyNative_nativeOnPause \
    Java_com_drevmark_fezzy_FezzyNative_nativeOnResume Java_com_drevmark_fezzy_FezzyNative_nativeUseHeadlessSurface \
    all_sound all_character alertopen checkwinsize check_winsize TAG_IS_TOUCH_ENABLED getposX getposY; do
  if grep -qx "$name" <<<"$symbols"; then
    echo "ok   $name"
  else
    echo "FAIL $name is not exported"; failed=1
  fi
done
exit "$failed"
