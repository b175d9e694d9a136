# The browser build: configured with emcmake and -DVELMORA_WEB=ON, against the libraries that
# tools/web/build-deps.sh builds (VELMORA_WEB_DEPS, its output folder). Every library is linked
# by the full path of its archive, so nothing reaches for the compiler's downloading ports.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VELMORA_WEB needs emscripten: configure with emcmake cmake")
endif()
set(VELMORA_WEB_DEPS "" CACHE PATH "The folder tools/web/build-deps.sh printed")
if(NOT EXISTS "${VELMORA_WEB_DEPS}/.complete")
  message(FATAL_ERROR "VELMORA_WEB_DEPS (${VELMORA_WEB_DEPS}) is not a finished build of tools/web/build-deps.sh")
endif()
set(VELMORA_TESTS OFF CACHE BOOL "" FORCE)
set(VELMORA_BENCH OFF CACHE BOOL "" FORCE)

set(web_lib ${VELMORA_WEB_DEPS}/lib)
set(web_include ${VELMORA_WEB_DEPS}/include)
function(velmora_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  set(archives)
  foreach(archive ${ARGN})
    if(NOT EXISTS ${web_lib}/${archive})
      message(FATAL_ERROR "${web_lib}/${archive} is missing")
    endif()
    list(APPEND archives ${web_lib}/${archive})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${archives}"
    INTERFACE_INCLUDE_DIRECTORIES "${web_include}/SDL2;${web_include}")
endfunction()
# The names the native build gets from pkg-config and CMake's own modules.
velmora_web_library(PkgConfig::SDL2 libSDL2_ttf.a libharfbuzz.a libSDL2_image.a libSDL2.a libfreetype.a libpng16.a libz.a)
velmora_web_library(PkgConfig::SQLITE3 libsqlite3.a)
velmora_web_library(nlohmann_json::nlohmann_json)
velmora_web_library(Threads::Threads)
velmora_web_library(velmora_web_mixer libSDL2_mixer.a libvorbisfile.a libvorbis.a libogg.a)
set(CLI11_INCLUDE_DIR ${web_include})
set(SDL2_MIXER_INCLUDE_DIRS ${web_include}/SDL2)

# The game throws and catches (JSON parsing, routines, services): JavaScript-based exceptions,
# the kind whose libraries Debian's emscripten ships built.
add_compile_options(-fexceptions)
# Its clang finds the coroutine machinery under std::experimental, and says so at every use; it
# also warns of members named as a base's hooks are, which the game does on purpose. Given after
# the warnings the project turns on.
set(VELMORA_WEB_WARNING_OPTIONS -Wno-deprecated-experimental-coroutine -Wno-overloaded-virtual)
add_link_options(-fexceptions)

# The page's files: index.html and whatever else web/ holds, copied beside the program.
file(GLOB web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
foreach(page_file ${web_page_files})
  get_filename_component(page_name ${page_file} NAME)
  configure_file(${page_file} ${CMAKE_BINARY_DIR}/${page_name} COPYONLY)
endforeach()

# The icons of the page and of its manifest, from the first book's cover.
set(web_cover ${CMAKE_SOURCE_DIR}/content/Books/Velmora_cover.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png ${CMAKE_BINARY_DIR}/favicon.png
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/make-icons.py ${web_cover} ${CMAKE_BINARY_DIR}
  DEPENDS ${web_cover} ${CMAKE_SOURCE_DIR}/tools/web/make-icons.py VERBATIM)

# The content as the page downloads it: a copy in which the stage's pictures (backgrounds and
# skeletons, never on the home screen) are re-encoded with a palette where that looks the same
# (pngquant, when installed), a third smaller, and then go into a package of their own
# (velmora-stage.data and its loader velmora-stage.js), fetched when a chapter first opens: the
# first frame waits only for what home shows.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set(web_content ${CMAKE_BINARY_DIR}/web-content)
set(web_stage ${CMAKE_BINARY_DIR}/web-stage)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/web-content.stamp
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web/pack-content.sh ${CMAKE_SOURCE_DIR}/content ${web_content} ${web_stage}
  COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${CMAKE_BINARY_DIR}/velmora-stage.data
          --preload ${web_stage}@/content --js-output=${CMAKE_BINARY_DIR}/velmora-stage.js
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/web-content.stamp
  DEPENDS ${content_files} ${CMAKE_SOURCE_DIR}/tools/web/pack-content.sh VERBATIM)
add_custom_target(velmora_web_content DEPENDS ${CMAKE_BINARY_DIR}/web-content.stamp
  ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png ${CMAKE_BINARY_DIR}/favicon.png)

# Links the program for the page: content preloaded under /content, the frame loop handed to
# the browser, memory that grows as chapters load. Then `velmora_web` compresses the page's
# files (tools/web/compress.py), which is what `make web` builds.
function(velmora_web_program target)
  # The saves' glue (web/velmora-web.js) goes into the program's script, ahead of it.
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${CMAKE_BINARY_DIR}/web-content.stamp;${CMAKE_SOURCE_DIR}/web/velmora-web.js")
  add_dependencies(${target} velmora_web_content)
  target_link_libraries(${target} PRIVATE velmora_web_mixer)
  # The content's digest, taken again whenever a file of it changes: a page load trusts the
  # check an earlier load made of the same content (the packaged files carry no times).
  set(digest_header ${CMAKE_BINARY_DIR}/generated/app/ContentDigest.h)
  add_custom_command(OUTPUT ${digest_header}
    COMMAND ${CMAKE_COMMAND} -DCONTENT=${CMAKE_SOURCE_DIR}/content -DOUT=${digest_header}
            -P ${CMAKE_SOURCE_DIR}/cmake/ContentDigest.cmake
    DEPENDS ${content_files} ${CMAKE_SOURCE_DIR}/cmake/ContentDigest.cmake
    COMMENT "Content digest")
  target_sources(${target} PRIVATE ${digest_header})
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  set(page)
  foreach(page_file ${web_page_files})
    get_filename_component(page_name ${page_file} NAME)
    list(APPEND page ${CMAKE_BINARY_DIR}/${page_name})
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/velmora-files.json
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/compress.py ${CMAKE_BINARY_DIR}
    DEPENDS ${target} ${page} ${CMAKE_SOURCE_DIR}/tools/web/compress.py VERBATIM)
  add_custom_target(velmora_web ALL DEPENDS ${CMAKE_BINARY_DIR}/velmora-files.json)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${web_content}@/content"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/velmora-web.js"
    # SDL_mixer's audio needs two runtime functions nothing else brings in; the names start with
    # '$', which no shell should see, so they are read from a file.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-functions.json
    # The stage's package, loaded after the start, creates its files through these.
    "-sEXPORTED_RUNTIME_METHODS=[\"callMain\",\"FS\",\"addRunDependency\",\"removeRunDependency\",\"FS_createPath\",\"FS_createDataFile\",\"FS_createPreloadedFile\"]")
endfunction()
