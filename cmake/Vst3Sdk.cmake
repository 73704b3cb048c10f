# The VST 3 SDK core as Debian ships it (juce-modules-source-data), compiled
# into one position-independent static library that the plug-in, the view
# toolkit and the tests link.
set(VST3_SDK_ROOT
    "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK"
    CACHE PATH "Root of the VST 3 SDK sources (pluginterfaces, base, public.sdk)")

if(NOT EXISTS "${VST3_SDK_ROOT}/pluginterfaces/base/funknown.h")
  message(FATAL_ERROR
    "VST 3 SDK not found at ${VST3_SDK_ROOT}; run scripts/install-deps.sh "
    "or set VST3_SDK_ROOT")
endif()

file(GLOB VST3_SDK_SOURCES CONFIGURE_DEPENDS
  "${VST3_SDK_ROOT}/pluginterfaces/base/*.cpp"
  "${VST3_SDK_ROOT}/base/source/*.cpp"
  "${VST3_SDK_ROOT}/base/thread/source/*.cpp"
  "${VST3_SDK_ROOT}/public.sdk/source/common/*.cpp"
  "${VST3_SDK_ROOT}/public.sdk/source/vst/*.cpp")

add_library(vst3sdk STATIC ${VST3_SDK_SOURCES})
target_include_directories(vst3sdk SYSTEM PUBLIC "${VST3_SDK_ROOT}")
target_compile_definitions(vst3sdk PUBLIC
  $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)
# Third-party sources: their warnings are not ours to fix.
target_compile_options(vst3sdk PRIVATE -w)
target_link_libraries(vst3sdk PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
set_target_properties(vst3sdk PROPERTIES POSITION_INDEPENDENT_CODE ON)
