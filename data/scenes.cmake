# The generated scenes shipped in data/: "file=generator arguments".
set(QUADRALIS_GENERATED_SCENES
)
