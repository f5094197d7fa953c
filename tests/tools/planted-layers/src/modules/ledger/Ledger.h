// Another module.
