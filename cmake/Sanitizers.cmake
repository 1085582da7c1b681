# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build when FEZZY_SANITIZE is on.
# Every UB report aborts (no recovery), so a report always fails the test that caused it.
if(FEZZY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
