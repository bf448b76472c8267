# Writes the relocatable Quellio.app: cmake -DEXECUTABLE=... -DRESOURCES=... -DICONS=... -DBUNDLE=...
# -DVERSION=... -DBUILD_NUMBER=... -P MakeBundle.cmake
#
# The bundle has the layout of an installation (bin/, share/quellio/, share/icons/), a version.json that says which
# build it is, and a manifest.sha256 with the digest of every other file, which a move checks before it replaces
# anything.

file(REMOVE_RECURSE "${BUNDLE}")
file(MAKE_DIRECTORY "${BUNDLE}/bin")
file(COPY "${EXECUTABLE}" DESTINATION "${BUNDLE}/bin")
file(COPY "${RESOURCES}/" DESTINATION "${BUNDLE}/share/quellio")
file(COPY "${ICONS}/" DESTINATION "${BUNDLE}/share/icons/hicolor")
string(JSON version SET "{}" version "\"${VERSION}\"")
string(JSON version SET "${version}" buildNumber "\"${BUILD_NUMBER}\"")
file(WRITE "${BUNDLE}/version.json" "${version}\n")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${BUNDLE}" "${BUNDLE}/*")
list(SORT files)
set(manifest "")
foreach(name IN LISTS files)
    file(SHA256 "${BUNDLE}/${name}" digest)
    string(APPEND manifest "${digest}  ${name}\n")
endforeach()
file(WRITE "${BUNDLE}/manifest.sha256" "${manifest}")
