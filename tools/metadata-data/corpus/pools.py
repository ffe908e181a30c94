# Word and name pools of the paper generator. The "test" pools hold names, words and layouts
# that the training set never sees, so the scores are not inflated by memorised names.

GIVEN_TRAIN = [
    # English, German, French, Dutch, Scandinavian
    "James", "Mary", "Robert", "Patricia", "Michael", "Jennifer", "William", "Elizabeth",
    "David", "Susan", "Richard", "Margaret", "Thomas", "Dorothy", "Charles", "Sarah",
    "Andreas", "Katrin", "Matthias", "Sabine", "Jürgen", "Ute", "Wolfgang", "Birgit",
    "Jean-Pierre", "Marie-Claire", "François", "Hélène", "Amélie", "Étienne", "Lucien",
    "Pieter", "Anneke", "Joost", "Maarten", "Lars", "Ingrid", "Sven", "Astrid", "Bjørn",
    # Southern and Eastern Europe
    "Giulia", "Marco", "Alessandro", "Chiara", "José", "María", "Javier", "Lucía", "João",
    "Inês", "Tomasz", "Agnieszka", "Paweł", "Katarzyna", "Jiří", "Petra", "Dmitri", "Olga",
    "Sergei", "Natalia", "Nikos", "Eleni", "Ioana", "Mihai", "Zoltán", "Eszter",
    # Asia, Middle East, Africa, Latin America
    "Wei", "Li", "Xiaoming", "Yan", "Hiroshi", "Yuki", "Takashi", "Akiko", "Min-jun",
    "Seo-yeon", "Ji-hoon", "Rahul", "Priya", "Arjun", "Ananya", "Sanjay", "Lakshmi",
    "Mohammed", "Fatima", "Ahmed", "Leila", "Omar", "Yasmin", "Mehmet", "Ayşe", "Emre",
    "Chinedu", "Ngozi", "Kwame", "Amara", "Thabo", "Nomvula", "Diego", "Camila", "Mateo",
    "Valentina", "Nguyen", "Thi", "Anh", "Somchai", "Siti", "Arif",
]

SURNAME_TRAIN = [
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Miller", "Davis", "Wilson", "Taylor",
    "Anderson", "Thompson", "Harris", "Clark", "Lewis", "Walker", "Young", "Allen", "Wright",
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Becker", "Hoffmann", "Schäfer",
    "Dubois", "Lefèvre", "Moreau", "Girard", "Rousseau", "Fontaine", "Bakker", "Visser",
    "Jansen", "Hansen", "Johansson", "Lindqvist", "Nielsen", "Rossi", "Bianchi", "Ferrari",
    "Esposito", "García", "Fernández", "López", "Martínez", "Silva", "Santos", "Oliveira",
    "Kowalski", "Nowak", "Wiśniewski", "Novák", "Dvořák", "Ivanov", "Petrov", "Smirnova",
    "Papadopoulos", "Georgiou", "Popescu", "Nagy", "Horváth", "Wang", "Zhang", "Liu", "Chen",
    "Yang", "Huang", "Zhao", "Tanaka", "Suzuki", "Takahashi", "Watanabe", "Kim", "Park",
    "Choi", "Sharma", "Patel", "Gupta", "Singh", "Kumar", "Iyer", "Hassan", "Hussein",
    "Rahman", "Yılmaz", "Demir", "Okafor", "Mensah", "Nkosi", "Dlamini", "Rodríguez",
    "González", "Pereira", "Tran", "Pham", "Srisuk", "Hidayat", "O'Brien", "MacDonald",
    "Fitzgerald", "Schwarz-Weber", "Lopez-Garcia", "Smith-Jones",
]

PARTICLE_SURNAMES_TRAIN = [
    "van der Berg", "van Dijk", "de Vries", "de Jong", "von Hoff", "von Neumann",
    "de la Cruz", "da Silva", "van den Bosch", "Le Roux", "di Stefano",
]

# Names the training set never shows; most are absent from common first-name/surname lists.
GIVEN_TEST = [
    "Ottilie", "Berend", "Radka", "Yevhen", "Teodora", "Ingvild", "Oisín", "Saoirse",
    "Eero", "Aino", "Kaito", "Haruka", "Dong-hyun", "Jae-won", "Tariku", "Abebe", "Oluwaseun",
    "Folake", "Xiulan", "Zihan", "Vikram", "Meenakshi", "Bahram", "Shirin", "Kerem", "Elif",
    "Gintaras", "Rūta", "Valdis", "Kadri", "Ljubomir", "Milica", "Itzel", "Tupac", "Wanjiru",
    "Kofi", "Marguerite", "Gwendolyn", "Cormac", "Hamish",
]

SURNAME_TEST = [
    "Wróblewska", "Kuusela", "Vainio", "Oyelaran", "Adeyemi-Cole", "Tesfaye", "Haile",
    "Nakamura-Lindt", "Hashimoto", "Yoon", "Baek", "Raghunathan", "Venkatesan", "Farahani",
    "Karimzadeh", "Aksoy", "Çelik", "Jankauskas", "Ozoliņš", "Tamm", "Petrović", "Jovanović",
    "Quispe", "Mamani", "Kamau", "Otieno", "Thorsteinsdóttir", "Gudmundsson", "Beauchêne",
    "Ferreira-Lund", "Abernethy", "Ruiz-Tagle", "Xu", "Ng", "Sørensen", "Quigley",
    "Strzelecki", "Hrabě", "Štěpánek",
]

# Rarer names still, checked against the word lists when they were added.
GIVEN_TEST += [
    "Ysolde", "Ottokar", "Brynjar", "Svetoslava", "Kazimiera", "Bronisława", "Wojsław",
    "Ludmiła", "Vappu", "Sulev", "Maarja", "Aurimas", "Vaidotas", "Dagnija", "Amaru", "Lindiwe",
    "Thandeka", "Chiamaka", "Ikechukwu", "Kelechi", "Oluwatobi", "Yewande", "Temitope", "Makana",
    "Keoni", "Wiremu", "Aroha", "Tamati", "Rangi", "Hemi", "Ngaio", "Sigrún", "Hallgrímur",
    "Eyvindur", "Hartmut", "Waltraud", "Liesel", "Reinhild", "Bartholomäus",
]
SURNAME_TEST += [
    "Zwierzchowski", "Przybyszewska", "Kuźniarz", "Wójcikiewicz", "Ruokolainen", "Kääriäinen",
    "Järvinen-Lahti", "Tšernova", "Põder", "Kask-Sepp", "Žemaitytė", "Vaitkevičiūtė",
    "Nakashima-Oyelowo", "Okonkwo-Bright", "Adebayo-Hughes", "Ndlovu-Smit", "Quisbert", "Huamaní",
    "Ccahuana", "Tupa", "Yanqui", "Pacheco-Quispe", "Thorvaldsen", "Gunnlaugsson", "Hjálmarsson",
    "Brynjólfsson", "Vilhjálmsdóttir", "Ashworth-Pennington", "Featherstonehaugh", "Cholmondeley",
    "Wrothesley", "Ravenscroft", "Villeneuve-Aubert", "Delacroix-Marchal", "Fouquier-Tinville",
    "Abernathy-Quist", "Rautenbach", "Vermeulen-Botha", "Strydom",
]

PARTICLE_SURNAMES_TEST = ["ter Horst", "van 't Hof", "de los Santos", "zu Löwenstein", "dos Reis"]

# Title words: nouns, adjectives, methods, objects. The test set adds words of its own.
TITLE_ADJ_TRAIN = [
    "Robust", "Scalable", "Efficient", "Adaptive", "Bayesian", "Nonlinear", "Stochastic",
    "Distributed", "Sparse", "Hierarchical", "Spatial", "Temporal", "Comparative",
    "Quantitative", "Longitudinal", "Multiscale", "Fast", "Accurate", "Approximate",
    "Interpretable", "Unsupervised", "Semi-Supervised", "Real-Time", "Low-Cost", "Thermal",
    "Genetic", "Molecular", "Clinical", "Economic", "Regional", "Global", "Coupled",
]
TITLE_NOUN_TRAIN = [
    "Estimation", "Inference", "Optimization", "Analysis", "Framework", "Model", "Approach",
    "Detection", "Classification", "Segmentation", "Reconstruction", "Simulation", "Control",
    "Dynamics", "Transport", "Diffusion", "Assessment", "Prediction", "Representation",
    "Learning", "Sampling", "Scheduling", "Routing", "Clustering", "Regression", "Design",
    "Synthesis", "Characterization", "Measurement", "Evaluation", "Mapping",
]
TITLE_OBJ_TRAIN = [
    "Protein Folding", "Urban Traffic Networks", "Groundwater Flow", "Sensor Networks",
    "Gene Expression Data", "Coastal Erosion", "Power Grids", "Wind Turbines",
    "Graph Neural Networks", "Medical Images", "Soil Moisture", "Lithium-Ion Batteries",
    "Social Networks", "Financial Time Series", "Crop Yields", "Seismic Waves",
    "Heat Exchangers", "Language Models", "Cancer Screening", "Supply Chains",
    "Microbial Communities", "Quantum Dots", "Turbulent Flows", "Speech Recognition",
    "Rainfall Extremes", "Hospital Readmissions", "Composite Materials", "Wireless Channels",
    "Forest Fires", "Solar Cells", "Bird Migration", "Household Consumption",
]
TITLE_CONTEXT_TRAIN = [
    "Under Uncertainty", "with Missing Data", "in Developing Countries", "at Scale",
    "from Noisy Observations", "in the Presence of Outliers", "for Early Diagnosis",
    "across Multiple Sites", "in Heterogeneous Environments", "with Limited Supervision",
]
TITLE_ADJ_TEST = ["Resilient", "Parsimonious", "Equivariant", "Federated", "Ergodic",
                  "Frugal", "Causal", "Variational"]
TITLE_NOUN_TEST = ["Calibration", "Attribution", "Imputation", "Deconvolution", "Forecasting",
                   "Triangulation"]
TITLE_OBJ_TEST = ["Glacier Retreat", "Permafrost Thaw", "Coral Bleaching", "Freight Rail",
                  "Peatland Carbon", "Hearing Aids", "Volcanic Ash Plumes", "Tidal Energy"]
TITLE_CONTEXT_TEST = ["in Sparse Sensor Settings", "over Decades of Records",
                      "with Partial Labels"]

SUBTITLES = [
    "A Case Study", "A Systematic Review", "Evidence from Panel Data", "A Simulation Study",
    "Theory and Experiments", "A Randomised Controlled Trial", "Lessons Learned",
    "A Benchmark", "An Empirical Evaluation", "A Field Study", "Methods and Applications",
]

INSTITUTIONS = [
    "Department of Physics, University of Northbridge", "Institute of Applied Mathematics",
    "School of Computer Science, Lakeside University", "Faculty of Medicine, Riverbend College",
    "Department of Civil Engineering, Eastmoor Institute of Technology",
    "Centre for Climate Research", "Laboratory of Molecular Biology, Hillcrest University",
    "Department of Economics, Westfield University", "National Institute of Marine Sciences",
    "Graduate School of Informatics, Kitano University", "Department of Statistics, Southport University",
    "Research Unit for Energy Systems", "Department of Chemistry, Valmont University",
]
CITIES = ["Springfield, USA", "Lyon, France", "Leiden, The Netherlands", "Graz, Austria",
          "Pune, India", "Sendai, Japan", "Porto Alegre, Brazil", "Nairobi, Kenya",
          "Wuhan, China", "Tartu, Estonia", "Adelaide, Australia", "Bergen, Norway"]
EMAIL_DOMAINS = ["northbridge.edu", "lakeside.ac.uk", "riverbend.org", "eastmoor.edu",
                 "kitano-u.ac.jp", "valmont.fr", "southport.edu.au"]

PUBLISHERS = ["Northfield Academic Press", "Harbourside Scientific", "Meridian Publishing",
              "Stonebridge University Press", "Aster Science Group"]

KEYWORDS = ["machine learning", "uncertainty quantification", "remote sensing", "optimization",
            "signal processing", "epidemiology", "finite elements", "climate change",
            "time series", "deep learning", "survey methodology", "control theory",
            "microstructure", "public health", "network analysis", "spectroscopy"]

FILLER = (
    "The present work addresses a problem of long standing interest in the field. "
    "We describe the data, the method and the experiments in turn, and discuss the results "
    "in the light of earlier studies. Our findings suggest that the proposed approach "
    "performs well across a wide range of conditions, while remaining simple to implement. "
    "Several limitations remain, and we outline directions for further research. "
    "The measurements were repeated under controlled conditions and the variation between "
    "repetitions was small compared with the effects reported here. "
)
