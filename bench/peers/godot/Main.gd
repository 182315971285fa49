# The screen window_bench's busiest frame draws, made in Godot 3: Dino's skeleton page at
# 1080x1920 with its help closed: the title, the hint, a caption, the page controls, the buttons
# with their icons and, in a 757x1070 3D view, the page with the skeleton turning on it. Prints
# the wall time of a frame over three runs and quits. The run script puts the bundle's files next
# to this one: page.png, back.png, home.png and the model, DinoSkeleton.gltf.
extends Control

const WARM_UP = 30
const FRAMES = 100
const RUNS = 3
const TURN = 45.0  # degrees a second, as the page turns it

var model: Spatial
var frame := 0
var run_started := 0
var runs := []


func font(size: int) -> DynamicFont:
	var latin := DynamicFontData.new()
	latin.font_path = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
	var devanagari := DynamicFontData.new()
	devanagari.font_path = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"
	var made := DynamicFont.new()
	made.font_data = latin
	made.add_fallback(devanagari)
	made.size = size
	return made


func picture(name: String) -> ImageTexture:
	var image := Image.new()
	image.load(ProjectSettings.globalize_path("res://" + name))
	var texture := ImageTexture.new()
	texture.create_from_image(image)
	return texture


func box(colour: Color, corner: int) -> StyleBoxFlat:
	var style := StyleBoxFlat.new()
	style.bg_color = colour
	style.set_corner_radius_all(corner)
	return style


func label(text: String, rect: Rect2, size: int, colour: Color, parent: Control = self) -> Label:
	var made := Label.new()
	made.text = text
	made.rect_position = rect.position
	made.rect_size = rect.size
	made.align = Label.ALIGN_CENTER
	made.valign = Label.VALIGN_CENTER
	made.autowrap = true
	made.add_font_override("font", font(size))
	made.add_color_override("font_color", colour)
	parent.add_child(made)
	return made


func button(text: String, rect: Rect2, colour: Color, icon: String = "") -> void:
	var made := Button.new()
	made.text = text
	made.rect_position = rect.position
	made.rect_size = rect.size
	made.add_font_override("font", font(44))
	made.add_color_override("font_color", Color(0.1, 0.1, 0.1))
	made.add_stylebox_override("normal", box(colour, 16))
	if icon != "":
		made.icon = picture(icon)
		made.expand_icon = true
	add_child(made)


func page_view() -> void:
	var container := ViewportContainer.new()
	container.rect_position = Vector2(161, 350)
	container.rect_size = Vector2(757, 1070)
	add_child(container)
	var view := Viewport.new()
	view.size = Vector2(757, 1070)
	view.own_world = true
	view.msaa = Viewport.MSAA_DISABLED
	container.add_child(view)

	var environment := Environment.new()
	environment.background_mode = Environment.BG_COLOR
	environment.background_color = Color(0.8, 0.77, 0.71)
	environment.ambient_light_color = Color(0.55, 0.55, 0.6)
	var world := WorldEnvironment.new()
	world.environment = environment
	view.add_child(world)

	var camera := Camera.new()
	camera.fov = 40
	view.add_child(camera)
	camera.look_at_from_position(Vector3(0.25, 1.6, 1.45), Vector3.ZERO, Vector3.UP)

	var light := DirectionalLight.new()
	light.shadow_enabled = true
	view.add_child(light)
	light.look_at_from_position(Vector3(0.5, 2, 1), Vector3.ZERO, Vector3.UP)

	var page := MeshInstance.new()
	var sheet := PlaneMesh.new()
	var texture := picture("page.png")
	sheet.size = Vector2(1, float(texture.get_height()) / texture.get_width())
	var paper := SpatialMaterial.new()
	paper.albedo_texture = texture
	sheet.material = paper
	page.mesh = sheet
	view.add_child(page)

	model = load("res://DinoSkeleton.gltf").instance()
	view.add_child(model)


func _ready() -> void:
	var background := ColorRect.new()
	background.color = Color.white
	background.rect_size = Vector2(1080, 1920)
	add_child(background)
	label("Dino's Bones · Magic pages", Rect2(40, 20, 1000, 100), 60, Color(0.1, 0.1, 0.15))
	label("Point at a page and press its printed buttons", Rect2(40, 120, 1000, 220), 40,
			Color(0.2, 0.2, 0.25))
	page_view()
	var band := Panel.new()
	band.add_stylebox_override("panel", box(Color.black, 16))
	band.rect_position = Vector2(40, 122)
	band.rect_size = Vector2(1000, 228)
	add_child(band)
	label("This is Dino's skeleton. Like you, Dino has a skull, a backbone, ribs, arms and "
			+ "legs, and he also has a long tail to help him balance.", Rect2(24, 0, 952, 228),
			44, Color.white, band)
	var speaker := Panel.new()
	speaker.add_stylebox_override("panel", box(Color(0.08, 0.08, 0.11, 0.75), 18))
	speaker.rect_position = Vector2(956, 8)
	speaker.rect_size = Vector2(104, 104)
	add_child(speaker)
	# A button of Godot's sets one line: the page controls' two are a label on a panel.
	for control in [["Take page away\nपन्ना हटाओ", 150], ["Next page\nअगला पन्ना", 560]]:
		var panel := Panel.new()
		panel.add_stylebox_override("panel", box(Color(0.16, 0.43, 0.24), 30))
		panel.rect_position = Vector2(control[1], 1440)
		panel.rect_size = Vector2(370, 120)
		add_child(panel)
		label(control[0], Rect2(0, 0, 370, 120), 40, Color.white, panel)
	button("Turn the heart", Rect2(560, 1575, 480, 140), Color(0.98, 0.75, 0.2))
	button("Back", Rect2(40, 1730, 280, 150), Color(0.55, 0.8, 0.95), "back.png")
	button("Home", Rect2(340, 1730, 420, 150), Color(0.55, 0.8, 0.95), "home.png")
	button("Quit", Rect2(780, 1730, 260, 150), Color(0.96, 0.65, 0.65))


func _process(_delta: float) -> void:
	model.rotate_y(deg2rad(TURN / 60.0))
	frame += 1
	if frame < WARM_UP:
		return
	var into := (frame - WARM_UP) % FRAMES
	if into == 0:
		var now := OS.get_ticks_usec()
		if run_started != 0:
			runs.append((now - run_started) / 1000.0 / FRAMES)
		run_started = now
		if runs.size() == RUNS:
			var sorted := runs.duplicate()
			sorted.sort()
			print("godot %s frame: %.2f / %.2f / %.2f ms (min / median / max of %d runs of %d)"
					% ["GLES3" if OS.get_current_video_driver() == OS.VIDEO_DRIVER_GLES3 else "GLES2",
					sorted[0], sorted[1], sorted[2], RUNS, FRAMES])
			# What was drawn, to look at: where PEER_PICTURE says.
			var shot := OS.get_environment("PEER_PICTURE")
			if shot != "":
				var image := get_viewport().get_texture().get_data()
				image.flip_y()
				image.save_png(shot)
			get_tree().quit()
