# Writes the service worker that keeps the whole site for offline use: every
# file of the site, in a cache named by the release and a digest of the
# files, so that a changed site is taken as a new version:
#   cmake -DSITE=dir -DFILES=index.html,konzol.js -DVERSION=1.0.0 -DTEMPLATE=sw.js.in
#         -DOUT=sw.js -P service-worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(list "")
foreach(file IN LISTS files)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${hash} ${file}\n")
    string(APPEND list "  '${file}',\n")
endforeach()
string(SHA256 digest "${hashes}")
string(SUBSTRING "${digest}" 0 16 digest)
set(KONZOL_CACHE "konzol-${VERSION}-${digest}")
set(KONZOL_FILES "${list}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
