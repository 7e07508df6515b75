# cmake -DSETUP=<setup program> -DVERSION=<v> -DMANIFEST=<update.txt> -P WriteManifest.cmake
# Writes the update folder's manifest for the setup program: a release is these two files.
file(SIZE "${SETUP}" size)
file(SHA256 "${SETUP}" hash)
get_filename_component(name "${SETUP}" NAME)
file(WRITE "${MANIFEST}" "Version=${VERSION}\r\nSetup=${name}\r\nSize=${size}\r\nSHA256=${hash}\r\n")
