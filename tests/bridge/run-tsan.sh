#!/bin/sh
# Runs a ThreadSanitizer binary without address-space randomisation: the runtime of older
# compilers cannot place its shadow memory under the high ASLR entropy of newer kernels.
# Where the personality change is refused (some containers), the binary runs as it is.
if setarch -R true 2>/dev/null; then
  exec setarch -R "$@"
fi
exec "$@"
